# nlohmann-json is header-only, so the cross-build uses Debian's headers. They are offered
# through a folder that holds only them: the host's /usr/include must not reach the
# Windows compiler.
set(_zachet_json_headers ${CMAKE_BINARY_DIR}/host-headers)
if(NOT EXISTS ${_zachet_json_headers}/nlohmann)
    file(MAKE_DIRECTORY ${_zachet_json_headers})
    file(CREATE_LINK /usr/include/nlohmann ${_zachet_json_headers}/nlohmann SYMBOLIC)
endif()
if(NOT TARGET nlohmann_json::nlohmann_json)
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES ${_zachet_json_headers})
endif()
