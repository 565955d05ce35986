#pragma once

#include <QTemporaryDir>
#include <string>

namespace zachet::testing {

// A scratch folder whose files hold exactly the bytes given; removed with the object.
class ScratchFiles {
  public:
    std::string Write(const std::string& name, const std::string& bytes);
    std::string Path(const std::string& name) const;

  private:
    QTemporaryDir dir_;
};

// A file of the repository's examples/ folder.
std::string ExamplePath(const char* name);

}  // namespace zachet::testing
