# One target that every target of the project links: the language, the warnings and
# Qt's strict string rules (so that no text becomes a QString without saying how).
add_library(zachet_common INTERFACE)
target_compile_features(zachet_common INTERFACE cxx_std_20)
target_compile_options(zachet_common INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Woverloaded-virtual -Wconversion -Wsign-conversion
    -Wimplicit-fallthrough -Wformat=2)
target_compile_definitions(zachet_common INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_USE_QSTRINGBUILDER)

# A static library of plain C++ sources in the calling folder. The sources are also
# recorded with their full paths, so that the fuzz build can compile its own
# instrumented copy of the core.
function(zachet_core_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC zachet_common)
    foreach(source IN LISTS ARGN)
        set_property(GLOBAL APPEND PROPERTY ZACHET_CORE_SOURCES
                     ${CMAKE_CURRENT_SOURCE_DIR}/${source})
    endforeach()
endfunction()
