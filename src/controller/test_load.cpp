#include "controller/test_load.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <new>
#include <utility>

#include "attempt/attempt_text.h"
#include "ui/core_bridge.h"

namespace zachet {

namespace {

// Thrown through the reader to end a load no one waits for any more; no reader catches
// it, as it derives from nothing.
struct Stopped {};

}  // namespace

TestLoad::TestLoad(const QString& path, bool digest, Reader read)
    : path_(path),
      digest_(digest),
      thread_([this, read = std::move(read), file = CorePath(path)](std::stop_token stop) {
          Run(read, file, std::move(stop));
      }) {}

// The thread is asked to stop and joined as it goes.
TestLoad::~TestLoad() = default;

void TestLoad::Run(const Reader& read, const std::string& file, std::stop_token stop) {
    LoadedTest loaded;
    try {
        QCryptographicHash digest(QCryptographicHash::Sha256);
        const auto seen = [&](std::string_view piece) {
            if (stop.stop_requested()) {
                throw Stopped{};
            }
            if (digest_) {
                digest.addData(QByteArrayView(piece.data(), static_cast<qsizetype>(piece.size())));
            }
        };
        std::variant<OpenedTest, Diagnostic> opened =
            read ? read(file, seen, stop) : OpenTestFile(file, seen);
        if (digest_) {
            loaded.sha256 = digest.result().toHex().toStdString();
        }
        // Only the bank goes on: the places of its fields are freed here, off the window's
        // thread.
        if (auto* test = std::get_if<OpenedTest>(&opened)) {
            loaded.test = std::move(test->bank);
        } else {
            loaded.test = std::get<Diagnostic>(std::move(opened));
        }
    } catch (const Stopped&) {
        loaded.test = Diagnostic{};
    } catch (const std::bad_alloc&) {
        loaded.test = Diagnostic{{}, Severity::Error, kNoMemoryToShowMessage, {}};
    } catch (const std::exception&) {
        loaded.test = Diagnostic{{}, Severity::Error, kCannotShowMessage, {}};
    }
    std::function<void()> done;
    {
        const std::lock_guard lock(mutex_);
        result_ = std::move(loaded);
        ready_ = true;
        done = std::move(done_);
    }
    readyChanged_.notify_all();
    if (done) {
        done();
    }
}

bool TestLoad::Ready() const {
    const std::lock_guard lock(mutex_);
    return ready_;
}

void TestLoad::WhenDone(std::function<void()> done) {
    {
        const std::lock_guard lock(mutex_);
        if (!ready_) {
            done_ = std::move(done);
            return;
        }
    }
    done();
}

LoadedTest TestLoad::Take() {
    std::unique_lock lock(mutex_);
    readyChanged_.wait(lock, [this] { return ready_; });
    return std::move(result_);
}

}  // namespace zachet
