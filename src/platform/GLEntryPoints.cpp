/*
 * Holds one global function pointer per GL 2.0 entry point, all null at program start, and fills
 * them through Allegro's proc-address lookup. FetchGLEntryPoints walks a fixed list of names,
 * storing each address even when it is null. It opens the table only when the context version
 * reaches kGLEntryPointsVersion and every lookup returned an address. g_ready is the one flag that
 * GLEntryPointsReady reports. ResetGLEntryPoints closes it again, so no call may go through the
 * table until another fetch succeeds against a current context.
 */
#include "platform/GLEntryPoints.h"

IvglAttachShaderFn ivglAttachShader = nullptr;
IvglBindBufferFn ivglBindBuffer = nullptr;
IvglBufferDataFn ivglBufferData = nullptr;
IvglCompileShaderFn ivglCompileShader = nullptr;
IvglCompressedTexImage2DFn ivglCompressedTexImage2D = nullptr;
IvglCreateProgramFn ivglCreateProgram = nullptr;
IvglCreateShaderFn ivglCreateShader = nullptr;
IvglDeleteProgramFn ivglDeleteProgram = nullptr;
IvglDeleteShaderFn ivglDeleteShader = nullptr;
IvglGenBuffersFn ivglGenBuffers = nullptr;
IvglGetShaderivFn ivglGetShaderiv = nullptr;
IvglGetShaderInfoLogFn ivglGetShaderInfoLog = nullptr;
IvglGetProgramivFn ivglGetProgramiv = nullptr;
IvglGetProgramInfoLogFn ivglGetProgramInfoLog = nullptr;
IvglGetUniformLocationFn ivglGetUniformLocation = nullptr;
IvglLinkProgramFn ivglLinkProgram = nullptr;
IvglShaderSourceFn ivglShaderSource = nullptr;
IvglUseProgramFn ivglUseProgram = nullptr;
IvglUniform1iFn ivglUniform1i = nullptr;
IvglUniform4fFn ivglUniform4f = nullptr;

namespace {

// Shared by the fetch, the readiness query and the reset; it stays false until one fetch passes
// both the version test and the address test.
bool g_ready = false;

template <class Fn>
bool Fetch(Fn& slot, const char* name, void (*report)(const char*, void*)) {
    void* address = al_get_opengl_proc_address(name);
    // POSIX guarantees that an object pointer from the loader converts to
    // the function it names.
    slot = reinterpret_cast<Fn>(address);
    if (report) report(name, address);
    return address != nullptr;
}

}  // namespace

bool FetchGLEntryPoints(uint32_t glVersion, void (*report)(const char* name, void* address)) {
    // Closed before any pointer is overwritten, so the table never reads as ready while it is half
    // refetched.
    g_ready = false;
    // `&=` rather than `&&`, so every Fetch still runs after a failure and every name is reported.
    // If glBindBuffer is missing, `all` turns false there, but the next eighteen lookups still
    // happen.
    bool all = true;
    // The order of the log lines is the order of this list.
    all &= Fetch(ivglAttachShader, "glAttachShader", report);
    all &= Fetch(ivglBindBuffer, "glBindBuffer", report);
    all &= Fetch(ivglBufferData, "glBufferData", report);
    all &= Fetch(ivglCompileShader, "glCompileShader", report);
    all &= Fetch(ivglCompressedTexImage2D, "glCompressedTexImage2D", report);
    all &= Fetch(ivglCreateProgram, "glCreateProgram", report);
    all &= Fetch(ivglCreateShader, "glCreateShader", report);
    all &= Fetch(ivglDeleteProgram, "glDeleteProgram", report);
    all &= Fetch(ivglDeleteShader, "glDeleteShader", report);
    all &= Fetch(ivglGenBuffers, "glGenBuffers", report);
    all &= Fetch(ivglGetShaderiv, "glGetShaderiv", report);
    all &= Fetch(ivglGetShaderInfoLog, "glGetShaderInfoLog", report);
    all &= Fetch(ivglGetProgramiv, "glGetProgramiv", report);
    all &= Fetch(ivglGetProgramInfoLog, "glGetProgramInfoLog", report);
    all &= Fetch(ivglGetUniformLocation, "glGetUniformLocation", report);
    all &= Fetch(ivglLinkProgram, "glLinkProgram", report);
    all &= Fetch(ivglShaderSource, "glShaderSource", report);
    all &= Fetch(ivglUseProgram, "glUseProgram", report);
    all &= Fetch(ivglUniform1i, "glUniform1i", report);
    all &= Fetch(ivglUniform4f, "glUniform4f", report);
    // An address alone proves nothing (the loader answers for any name);
    // a 2.0 context does. A null address on such a context would still be
    // fatal to call, so it keeps the table closed as well.
    g_ready = glVersion >= kGLEntryPointsVersion && all;
    return g_ready;
}

bool GLEntryPointsReady() { return g_ready; }

// Leaves the table as static initialisation made it: flag false and every pointer null.
void ResetGLEntryPoints() {
    g_ready = false;
    ivglAttachShader = nullptr;
    ivglBindBuffer = nullptr;
    ivglBufferData = nullptr;
    ivglCompileShader = nullptr;
    ivglCompressedTexImage2D = nullptr;
    ivglCreateProgram = nullptr;
    ivglCreateShader = nullptr;
    ivglDeleteProgram = nullptr;
    ivglDeleteShader = nullptr;
    ivglGenBuffers = nullptr;
    ivglGetShaderiv = nullptr;
    ivglGetShaderInfoLog = nullptr;
    ivglGetProgramiv = nullptr;
    ivglGetProgramInfoLog = nullptr;
    ivglGetUniformLocation = nullptr;
    ivglLinkProgram = nullptr;
    ivglShaderSource = nullptr;
    ivglUseProgram = nullptr;
    ivglUniform1i = nullptr;
    ivglUniform4f = nullptr;
}
