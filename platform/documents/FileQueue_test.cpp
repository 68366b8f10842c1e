/*
 * Checks that an object handed to freedOnQueue is destroyed only after its last holder lets go,
 * and that this happens on the queue's thread.
 */
#include "platform/documents/FileQueue.h"

#include <thread>

#include <gtest/gtest.h>

namespace documents {
namespace {

// Notes the thread it is destroyed on.
struct Freed {
    explicit Freed(std::thread::id* on)
        : freedOn(on) {}
    ~Freed() { *freedOn = std::this_thread::get_id(); }
    std::thread::id* freedOn;
};

TEST(FileQueue, WhatItFreesIsFreedOnTheQueueWhoeverLetsGoLast) {
    FileQueue& queue = FileQueue::shared();
    std::thread::id queueThread;
    // Learns the queue's thread id by running a task on it.
    queue.sync([&] { queueThread = std::this_thread::get_id(); });

    std::thread::id freedOn;
    std::shared_ptr<Freed> held = queue.freedOnQueue(std::make_unique<Freed>(&freedOn));
    std::shared_ptr<Freed> alsoHeld = held;
    held.reset();
    queue.waitUntilIdle();
    // A default id means the destructor has not run yet.
    EXPECT_EQ(freedOn, std::thread::id()) << "still held";

    alsoHeld.reset();
    queue.waitUntilIdle();
    EXPECT_EQ(freedOn, queueThread);
}

} // namespace
} // namespace documents
