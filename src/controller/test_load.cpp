#include "controller/test_load.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include "attempt/attempt_text.h"
#include "ui/core_bridge.h"

namespace zachet {

namespace {

// Thrown through the reader to end a load no one waits for any more; no reader catches
// it, as it derives from nothing.
struct Stopped {};

}  // namespace

struct TestLoad::State {
    std::stop_source stop;
    std::mutex mutex;
    std::condition_variable readyChanged;
    bool ready = false;
    std::function<void()> done;
    LoadedTest result;
};

TestLoad::TestLoad(const QString& path, bool digest, Reader read)
    : path_(path), digest_(digest), state_(std::make_shared<State>()) {
    std::thread([state = state_, read = std::move(read), file = CorePath(path), digest] {
        Run(*state, read, file, digest);
    }).detach();
}

TestLoad::~TestLoad() {
    state_->stop.request_stop();
    // Under the lock the thread calls `done` with: once this returns, it is never called.
    const std::lock_guard lock(state_->mutex);
    state_->done = nullptr;
}

void TestLoad::Run(State& state, const Reader& read, const std::string& file, bool digest) {
    const std::stop_token stop = state.stop.get_token();
    LoadedTest loaded;
    try {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        const auto seen = [&](std::string_view piece) {
            if (stop.stop_requested()) {
                throw Stopped{};
            }
            if (digest) {
                hash.addData(QByteArrayView(piece.data(), static_cast<qsizetype>(piece.size())));
            }
        };
        std::variant<OpenedTest, Diagnostic> opened =
            read ? read(file, seen, stop) : OpenTestFile(file, seen);
        if (digest) {
            loaded.sha256 = hash.result().toHex().toStdString();
        }
        // Only the bank goes on: the places of its fields are freed here, off the window's
        // thread.
        if (auto* test = std::get_if<OpenedTest>(&opened)) {
            loaded.test = std::move(test->bank);
        } else {
            loaded.test = std::get<Diagnostic>(std::move(opened));
        }
    } catch (const Stopped&) {
        return;
    } catch (const std::bad_alloc&) {
        loaded.test = Diagnostic{{}, Severity::Error, kNoMemoryToShowMessage, {}};
    } catch (const std::exception&) {
        loaded.test = Diagnostic{{}, Severity::Error, kCannotShowMessage, {}};
    }
    const std::lock_guard lock(state.mutex);
    if (stop.stop_requested()) {
        return;  // what was read is freed here too
    }
    state.result = std::move(loaded);
    state.ready = true;
    state.readyChanged.notify_all();
    if (state.done) {
        state.done();
    }
}

bool TestLoad::Ready() const {
    const std::lock_guard lock(state_->mutex);
    return state_->ready;
}

void TestLoad::WhenDone(std::function<void()> done) {
    {
        const std::lock_guard lock(state_->mutex);
        if (!state_->ready) {
            state_->done = std::move(done);
            return;
        }
    }
    done();
}

LoadedTest TestLoad::Take() {
    std::unique_lock lock(state_->mutex);
    state_->readyChanged.wait(lock, [this] { return state_->ready; });
    return std::move(state_->result);
}

}  // namespace zachet
