#include "controller/results_keeper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "attempt/attempt_text.h"
#include "bank/read_file.h"
#include "records/record_json.h"
#include "records/record_name.h"
#include "ui/core_bridge.h"

namespace zachet {

namespace {

// What a write thread hands back; shared, since a thread that outlives its bound still
// finishes into it.
struct WriteOutcome {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::optional<CreateFailure> failure;
};

}  // namespace

QString DefaultKeptFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/pending");
}

std::filesystem::path FileSystemPath(const QString& path) {
    return PathFromUtf8(CorePath(path));
}

ResultsKeeper::ResultsKeeper(QString folder, QString keptFolder, std::chrono::milliseconds bound,
                             Writer writer)
    : folder_(std::move(folder)),
      keptFolder_(std::move(keptFolder)),
      bound_(bound),
      writer_(std::move(writer)) {}

std::optional<CreateFailure> ResultsKeeper::Write(const std::string& name,
                                                  const std::string& bytes) {
    auto outcome = std::make_shared<WriteOutcome>();
    // The thread owns copies of all it uses: after the bound it is left to itself.
    std::thread([outcome, writer = writer_, folder = FileSystemPath(folder_), name, bytes] {
        std::optional<CreateFailure> failure;
        try {
            failure = writer(folder, name, bytes);
        } catch (const std::exception&) {
            failure = CreateFailure{false, kResultsWriteFailedReason};
        }
        const std::lock_guard lock(outcome->mutex);
        outcome->failure = std::move(failure);
        outcome->finished = true;
        outcome->done.notify_all();
    }).detach();

    const auto deadline = std::chrono::steady_clock::now() + bound_;
    std::unique_lock lock(outcome->mutex);
    while (!outcome->finished) {
        // Back at once when the write ends; meanwhile the window paints every few ms.
        outcome->done.wait_for(lock, std::chrono::milliseconds(10));
        if (outcome->finished || std::chrono::steady_clock::now() >= deadline) {
            break;
        }
        lock.unlock();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        lock.lock();
    }
    if (!outcome->finished) {
        return CreateFailure{false, kResultsTimeoutReason};
    }
    return outcome->failure;
}

bool ResultsKeeper::Keep(const std::string& name, const std::string& bytes) {
    if (!QDir().mkpath(keptFolder_)) {
        return false;
    }
    const std::optional<CreateFailure> failure =
        CreateFileDurably(FileSystemPath(keptFolder_), name, bytes);
    return !failure || failure->Exists;
}

void ResultsKeeper::MoveKept() {
    const QDir kept(keptFolder_);
    if (!kept.exists()) {
        return;
    }
    for (const QString& file : kept.entryList(QDir::Files, QDir::Name)) {
        const std::string name = ToUtf8(file);
        if (!IsRecordFileName(name)) {
            continue;
        }
        const std::filesystem::path local = FileSystemPath(kept.filePath(file));
        // Only a whole record of this program goes on; anything else stays where it is.
        if (!std::holds_alternative<AttemptRecord>(ReadRecordFile(local))) {
            continue;
        }
        QFile in(kept.filePath(file));
        if (!in.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray bytes = in.readAll();
        in.close();
        const std::optional<CreateFailure> moved = Write(name, bytes.toStdString());
        // A record already there came from an earlier move whose clean-up did not happen.
        if (moved && !moved->Exists) {
            return;
        }
        QFile::remove(kept.filePath(file));
    }
}

}  // namespace zachet
