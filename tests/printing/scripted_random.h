#pragma once
// Random draws a test scripts: each key's draws are listed in the order the
// key routine takes them. Running out of draws fails and ends the test.

#include "printing/control_key.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <initializer_list>

class ScriptedRandom : public RandomSource {
public:
    struct OutOfDraws {};

    ScriptedRandom() = default;
    ScriptedRandom(std::initializer_list<float> draws) : draws_(draws) {}
    void add(std::initializer_list<float> draws) { draws_.insert(draws_.end(), draws); }
    float next() override
    {
        // Any value returned here could keep a draw loop going for ever: the test
        // ends instead, failed, with an exception no code under test catches.
        if (draws_.empty()) {
            ADD_FAILURE() << "no scripted draw left";
            throw OutOfDraws();
        }
        const float u = draws_.front();
        draws_.pop_front();
        return u;
    }
    size_t pending() const { return draws_.size(); }

private:
    std::deque<float> draws_;
};

// A repeatable stream of draws for tests that look at many keys at once.
class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(uint64_t seed) : state_(seed) {}
    float next() override
    {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>(state_ >> 40) * (1.0f / 16777216.0f);
    }

private:
    uint64_t state_;
};
