#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <variant>

#include "bank/diagnostic.h"
#include "bank/open_test.h"
#include "bank/test_bank.h"

namespace zachet {

// What reading a test file gave: the test or why it did not open, and the SHA-256 of the
// very bytes read (hex), when it was asked for.
struct LoadedTest {
    std::variant<TestBank, Diagnostic> test;
    std::string sha256;
};

// A test file read on a thread of its own, so that the window goes on painting while a
// large test loads: the file given at start is read while the toolkit starts.
class TestLoad {
  public:
    // Reads a file as OpenTestFile does, showing `seen` each piece. Once `stop` is
    // requested, `seen` throws: a reader that waits for more should wait on `stop` too.
    // None: OpenTestFile.
    using Reader = std::function<std::variant<OpenedTest, Diagnostic>(
        const std::string& path, const std::function<void(std::string_view)>& seen,
        std::stop_token stop)>;

    // Starts at once. `digest`: the bytes are hashed for the records.
    TestLoad(const QString& path, bool digest, Reader read = {});
    // A load still running is asked to stop at its next piece and left to end by itself,
    // unheard: a read that hangs, on a share gone away, never holds the window up.
    ~TestLoad();
    TestLoad(const TestLoad&) = delete;
    TestLoad& operator=(const TestLoad&) = delete;

    const QString& Path() const { return path_; }
    bool Digests() const { return digest_; }
    bool Ready() const;
    // `done` is called once the result is ready, unless this load is gone by then: on
    // the loading thread, or at once on this one when it is ready already.
    void WhenDone(std::function<void()> done);
    // Waits for the result; once.
    LoadedTest Take();

  private:
    // All that the loading thread uses, which it shares, since it may outlive this.
    struct State;
    static void Run(State& state, const Reader& read, const std::string& file, bool digest);

    const QString path_;
    const bool digest_;
    std::shared_ptr<State> state_;
};

}  // namespace zachet
