// Allegro's system driver must be up for its clock and queues, even in the
// headless tests; the real program starts it the same way.
//
// Every window the tests open (in this process or in the real program they
// start) renders with Mesa's plain software rasteriser: its JIT variant
// registers unwind tables while holding the unwinder's lock, and the slow
// malloc stack traces that the leak suppressions need then wait on that lock
// for ever.

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/Links.h"

namespace {

class AllegroEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("GALLIUM_DRIVER", "softpipe", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        ASSERT_TRUE(al_install_system(ALLEGRO_VERSION_INT, nullptr));
        // Wired as the program wires itself before anything else.
        InstallEngineLinks();
    }
    void TearDown() override { al_uninstall_system(); }
};

const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new AllegroEnvironment);

}  // namespace
