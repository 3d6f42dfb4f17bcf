// Waiting in tests for something another thread or process does, for as
// long as a loaded machine may need: never a guess at how fast it is.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace linkfold::test {

// Polls condition until it holds, for at most a generous bound; whether it held.
inline bool Eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace linkfold::test
