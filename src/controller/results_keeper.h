#pragma once

#include <QString>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "records/durable_file.h"

namespace zachet {

// The results folder that a teacher set, and the writes into it. Each write runs on a
// thread of its own, and the window waits for it at most `bound` while it keeps drawing
// itself (user input waits), so that a share that hangs never freezes the window. A
// record that cannot reach the folder is kept in the user's own data folder and moved
// into the results folder by a later write that gets through.
class ResultsKeeper {
  public:
    // The one write, as CreateFileDurably does it; tests put a slow or failing one in.
    using Writer = std::function<std::optional<CreateFailure>(
        const std::filesystem::path& folder, const std::string& name, std::string_view bytes)>;

    static constexpr std::chrono::milliseconds kBound{5000};

    // `keptFolder`: where records that did not get through wait, created only when one does.
    ResultsKeeper(QString folder, QString keptFolder, std::chrono::milliseconds bound = kBound,
                  Writer writer = CreateFileDurably);

    const QString& Folder() const { return folder_; }

    // Nothing when the record is in the folder; else why not, in Russian.
    std::optional<CreateFailure> Write(const std::string& name, const std::string& bytes);

    // The record kept locally, to be moved later: whether that worked.
    bool Keep(const std::string& name, const std::string& bytes);

    // Every kept record into the results folder, one by one, each within the bound;
    // stops at the first that does not get through. Those moved leave the local folder.
    void MoveKept();

  private:
    QString folder_;
    QString keptFolder_;
    std::chrono::milliseconds bound_;
    Writer writer_;
};

// The user's folder for records kept locally: the program's local data folder's "pending".
QString DefaultKeptFolder();

// A folder's or file's path as the core's file calls take it.
std::filesystem::path FileSystemPath(const QString& path);

}  // namespace zachet
