# The version is set once, in project(); the programs read it from a generated header.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in
               ${PROJECT_BINARY_DIR}/generated/zachet_version.h @ONLY)
add_library(zachet_version INTERFACE)
target_include_directories(zachet_version INTERFACE ${PROJECT_BINARY_DIR}/generated)

# The date of the build stands for the release date in the man pages, the metainfo and the
# package's changelog; SOURCE_DATE_EPOCH, when set, fixes it for reproducible builds.
string(TIMESTAMP ZACHET_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP ZACHET_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
