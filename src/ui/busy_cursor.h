#pragma once

namespace zachet {

// The wait cursor over every window of the program for as long as it lives: around work
// that keeps the event loop from running, such as reading a test file. Nested ones stack.
class BusyCursor {
  public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace zachet
