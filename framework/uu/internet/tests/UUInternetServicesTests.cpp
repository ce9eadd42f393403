/*
 * Runs real lookups and pumps the thread's messages until the reply has been handled. One object
 * goes through success, failure and success again; another is destroyed while its lookup is
 * pending.
 */
#include "framework/uu/internet/UUInternetServices.h"

#include "framework/mm/testsupport/MainThreadPump.h"
#include "platform/kernel/Threads.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Initialised before main, so the variable is set before a test makes a window; the 0 keeps a
// value the environment already has.
const bool headless = (setenv("SDL_VIDEODRIVER", "dummy", 0), true);

TEST(UUInternetServices, ALookupThatFailsAfterOneThatSucceededGivesNoAddress) {
    UUInternetServices services;
    uint32_t address = 0;
    ASSERT_TRUE(services.lookupHost("localhost", &address));
    ASSERT_TRUE(pumpUntil([&] { return !services.isBusy(); }));
    EXPECT_EQ(services.getError(), 0);
    EXPECT_EQ(address, htonl(0x7F000001));

    // An empty name fails without asking any name server.
    ASSERT_TRUE(services.lookupHost("", &address));
    ASSERT_TRUE(pumpUntil([&] { return !services.isBusy(); }));
    EXPECT_NE(services.getError(), 0);
    EXPECT_EQ(address, 0u);

    ASSERT_TRUE(services.lookupHost("127.0.0.2", &address));
    ASSERT_TRUE(pumpUntil([&] { return !services.isBusy(); }));
    EXPECT_EQ(services.getError(), 0) << "each lookup starts clear";
    EXPECT_EQ(address, htonl(0x7F000002));
}

TEST(UUInternetServices, DestroyingTheObjectDuringALookupIsSafe) {
    uint32_t address = 12345;
    {
        UUInternetServices services;
        // Nothing pumps messages before the scope ends, so the reply cannot have been handled yet.
        ASSERT_TRUE(services.lookupHost("localhost", &address));
    }
    Sleep(50);
    EXPECT_EQ(address, 12345u) << "a cancelled lookup writes nothing";
}

} // namespace
