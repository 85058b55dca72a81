// Allegro's system driver must be up for its clock and queues, even in the
// headless tests; the real program starts it the same way.

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

namespace {

class AllegroEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(al_install_system(ALLEGRO_VERSION_INT, nullptr)); }
    void TearDown() override { al_uninstall_system(); }
};

const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new AllegroEnvironment);

}  // namespace
