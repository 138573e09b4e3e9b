#pragma once
// Program start-up: brings the system up in a fixed order and leaves the main
// window open, or, when a step fails, reports the start-up error and leaves no
// window open.

#include <functional>

// Runs the fourteen start-up steps. Afterwards the program runs on the events of
// its windows; when no main window exists the start-up failed and the program ends.
void Main();

// Called with the number of each start-up step (1 to 14) just before it runs;
// lets a test follow the order and make a step fail. Empty by default.
void SetStartupStepObserver(std::function<void(int step)> observer);
