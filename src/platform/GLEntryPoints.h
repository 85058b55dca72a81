#pragma once
// The OpenGL 2.0 entry points the engine calls (shaders, buffers and
// compressed uploads), fetched at run time because the system's GL library
// only promises the 1.x functions.
//
// The names carry our own "ivgl" prefix: Allegro's unstable GL header turns
// the plain gl* names into macros for its private table, and the system
// headers declare prototypes under them, so either would clash.
//
// Whether the table can be used is decided by the context's GL version, not
// by null tests: many drivers hand out an address for any name asked for.
// Callers check GLEntryPointsReady() before calling through the table.

#include <allegro5/allegro_opengl.h>
// Allegro's header keeps glext.h out; the 2.0 types and constants come from
// it (without prototypes, as GL_GLEXT_PROTOTYPES stays undefined).
#include <GL/glext.h>

#include <cstdint>

using IvglAttachShaderFn = void(GLAPIENTRY*)(GLuint program, GLuint shader);
using IvglBindBufferFn = void(GLAPIENTRY*)(GLenum target, GLuint buffer);
using IvglBufferDataFn = void(GLAPIENTRY*)(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
using IvglCompileShaderFn = void(GLAPIENTRY*)(GLuint shader);
using IvglCompressedTexImage2DFn = void(GLAPIENTRY*)(GLenum target, GLint level, GLenum internalFormat,
                                                     GLsizei width, GLsizei height, GLint border, GLsizei imageSize,
                                                     const void* data);
using IvglCreateProgramFn = GLuint(GLAPIENTRY*)();
using IvglCreateShaderFn = GLuint(GLAPIENTRY*)(GLenum type);
using IvglDeleteProgramFn = void(GLAPIENTRY*)(GLuint program);
using IvglDeleteShaderFn = void(GLAPIENTRY*)(GLuint shader);
using IvglGenBuffersFn = void(GLAPIENTRY*)(GLsizei n, GLuint* buffers);
using IvglGetShaderivFn = void(GLAPIENTRY*)(GLuint shader, GLenum pname, GLint* params);
using IvglGetShaderInfoLogFn = void(GLAPIENTRY*)(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog);
using IvglGetProgramivFn = void(GLAPIENTRY*)(GLuint program, GLenum pname, GLint* params);
using IvglGetProgramInfoLogFn = void(GLAPIENTRY*)(GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog);
using IvglGetUniformLocationFn = GLint(GLAPIENTRY*)(GLuint program, const GLchar* name);
using IvglLinkProgramFn = void(GLAPIENTRY*)(GLuint program);
using IvglShaderSourceFn = void(GLAPIENTRY*)(GLuint shader, GLsizei count, const GLchar* const* string,
                                             const GLint* length);
using IvglUseProgramFn = void(GLAPIENTRY*)(GLuint program);
using IvglUniform1iFn = void(GLAPIENTRY*)(GLint location, GLint v0);
using IvglUniform4fFn = void(GLAPIENTRY*)(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3);

// Null until fetched.
extern IvglAttachShaderFn ivglAttachShader;
extern IvglBindBufferFn ivglBindBuffer;
extern IvglBufferDataFn ivglBufferData;
extern IvglCompileShaderFn ivglCompileShader;
extern IvglCompressedTexImage2DFn ivglCompressedTexImage2D;
extern IvglCreateProgramFn ivglCreateProgram;
extern IvglCreateShaderFn ivglCreateShader;
extern IvglDeleteProgramFn ivglDeleteProgram;
extern IvglDeleteShaderFn ivglDeleteShader;
extern IvglGenBuffersFn ivglGenBuffers;
extern IvglGetShaderivFn ivglGetShaderiv;
extern IvglGetShaderInfoLogFn ivglGetShaderInfoLog;
extern IvglGetProgramivFn ivglGetProgramiv;
extern IvglGetProgramInfoLogFn ivglGetProgramInfoLog;
extern IvglGetUniformLocationFn ivglGetUniformLocation;
extern IvglLinkProgramFn ivglLinkProgram;
extern IvglShaderSourceFn ivglShaderSource;
extern IvglUseProgramFn ivglUseProgram;
extern IvglUniform1iFn ivglUniform1i;
extern IvglUniform4fFn ivglUniform4f;

// The lowest context version whose core holds all twenty functions, in
// Allegro's packing (major << 24 | minor << 16).
constexpr uint32_t kGLEntryPointsVersion = 0x02000000u;

// Fetches the twenty addresses through Allegro's lookup, in table order,
// handing each GL name and address to `report` (may be null). The current
// display's context must be current. The table becomes usable when
// `glVersion` (al_get_opengl_version()) is 2.0 or later and every address
// was found; returns whether it did.
bool FetchGLEntryPoints(uint32_t glVersion, void (*report)(const char* name, void* address));

// True once a fetch found a 2.0 context: only then may the table be called.
bool GLEntryPointsReady();

// Back to all null and not ready (after the context is gone; tests).
void ResetGLEntryPoints();
