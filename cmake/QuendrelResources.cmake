# quendrel_add_resources(<target> <file.rc> [INCLUDE_DIRS dir...] [DEPENDS file...])
#
# Compiles a resource script at build time with a real resource compiler into
# the standard 32-bit .res format and embeds the bytes into <target>: a
# generated source file holds them as an array together with a static object
# that hands them to the resource room (platform/res) before main() runs.
#
# The generated source is compiled straight into <target> (not into a static
# library), so the linker cannot drop the registration object. Call this on
# executables, or on whatever target is linked as objects into one.
#
# The .res is rebuilt when the script, a header it includes (found through the
# preprocessor's dependency output) or a file it names (icons, bitmaps; found by
# scanning the script at configure time) changes. Extra inputs the scan cannot
# see can be listed after DEPENDS.

# Script mode (cmake -P this file): turn a compiled .res into a C++ source that
# holds its bytes and registers them at start-up.
#   -DRES_FILE=<in.res> -DCPP_FILE=<out.cpp> -DSYMBOL=<unique identifier>
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED RES_FILE)
    file(READ ${RES_FILE} hex HEX)
    string(LENGTH "${hex}" hex_length)
    math(EXPR size "${hex_length} / 2")
    # Sixteen bytes a line keeps the generated file readable.
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
    file(WRITE ${CPP_FILE}.tmp
"// Generated from ${RES_FILE}; do not edit.
#include \"platform/res/resource_registry.h\"

#include <cstdint>

namespace {

// One spare byte keeps the array valid for an empty file.
alignas(4) const std::uint8_t k_${SYMBOL}_bytes[${size} + 1] = {
    ${bytes}
    0x00};

const quendrel::res::EmbeddedResources k_${SYMBOL}_registration{k_${SYMBOL}_bytes, ${size}};

} // namespace
")
    # Only touch the output when it changed, so an unchanged .res does not
    # recompile the program.
    file(COPY_FILE ${CPP_FILE}.tmp ${CPP_FILE} ONLY_IF_DIFFERENT)
    file(REMOVE ${CPP_FILE}.tmp)
    return()
endif()

include_guard(GLOBAL)

find_program(QUENDREL_LLVM_RC NAMES llvm-rc llvm-rc-16 llvm-rc-15 llvm-rc-14)
find_program(QUENDREL_WINDRES NAMES windres x86_64-w64-mingw32-windres i686-w64-mingw32-windres)
find_program(QUENDREL_RC_CLANG NAMES clang clang-16 clang-15 clang-14)
if(NOT QUENDREL_LLVM_RC AND NOT QUENDREL_WINDRES)
    message(FATAL_ERROR
        "Quendrel needs a resource compiler to build its resources: neither llvm-rc "
        "(Debian package 'llvm') nor MinGW windres (package 'binutils-mingw-w64') was found. "
        "Install one, or point QUENDREL_LLVM_RC at llvm-rc.")
endif()

# Cached, so it is seen from every directory that calls the function.
set(QUENDREL_RES_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_FILE} CACHE INTERNAL "")

function(quendrel_add_resources target rc_file)
    cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "INCLUDE_DIRS;DEPENDS")
    get_filename_component(rc_path ${rc_file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(rc_dir ${rc_path} DIRECTORY)
    get_filename_component(rc_stem ${rc_path} NAME_WE)

    set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
    set(res_file ${out_dir}/${rc_stem}.res)
    set(dep_file ${out_dir}/${rc_stem}.res.d)
    string(MAKE_C_IDENTIFIER "${target}_${rc_stem}" symbol)
    set(cpp_file ${out_dir}/${symbol}_res.cpp)
    file(MAKE_DIRECTORY ${out_dir})

    set(include_dirs ${rc_dir})
    foreach(dir ${ARG_INCLUDE_DIRS})
        get_filename_component(dir ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        list(APPEND include_dirs ${dir})
    endforeach()

    # Files the script names in quotes (icons and the like) are inputs too; the
    # scan is redone whenever the script changes.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${rc_path})
    file(STRINGS ${rc_path} rc_lines REGEX "\"[^\"]+\\.(ico|cur|bmp|png|manifest)\"")
    set(named_files "")
    foreach(line ${rc_lines})
        string(REGEX MATCHALL "\"[^\"]+\\.(ico|cur|bmp|png|manifest)\"" quoted "${line}")
        foreach(q ${quoted})
            string(REPLACE "\"" "" name ${q})
            foreach(dir ${include_dirs})
                if(EXISTS ${dir}/${name})
                    list(APPEND named_files ${dir}/${name})
                    break()
                endif()
            endforeach()
        endforeach()
    endforeach()

    set(depfile_args "")
    set(dep_command "")
    if(QUENDREL_RC_CLANG)
        # The preprocessor's own dependency list covers every header the script includes.
        set(inc_flags "")
        foreach(dir ${include_dirs})
            list(APPEND inc_flags -I${dir})
        endforeach()
        set(dep_command COMMAND ${QUENDREL_RC_CLANG} -x c -M -MF ${dep_file} -MT ${res_file}
            -DRC_INVOKED ${inc_flags} ${rc_path})
        set(depfile_args DEPFILE ${dep_file})
    endif()

    if(QUENDREL_LLVM_RC)
        set(rc_flags "")
        foreach(dir ${include_dirs})
            list(APPEND rc_flags /I ${dir})
        endforeach()
        # llvm-rc reads any argument that starts with a slash as an option, so an
        # absolute script path such as /check/x.rc would be taken for /C (code
        # page); "--" ends the options before the script.
        set(rc_command ${QUENDREL_LLVM_RC} /FO ${res_file} ${rc_flags} -- ${rc_path})
    else()
        set(rc_flags "")
        foreach(dir ${include_dirs})
            list(APPEND rc_flags --include-dir=${dir})
        endforeach()
        set(rc_command ${QUENDREL_WINDRES} -i ${rc_path} -O res -o ${res_file} ${rc_flags})
    endif()

    add_custom_command(
        OUTPUT ${res_file}
        ${dep_command}
        COMMAND ${rc_command}
        DEPENDS ${rc_path} ${named_files} ${ARG_DEPENDS}
        ${depfile_args}
        WORKING_DIRECTORY ${rc_dir}
        COMMENT "Compiling resources ${rc_file} for ${target}"
        VERBATIM)

    add_custom_command(
        OUTPUT ${cpp_file}
        COMMAND ${CMAKE_COMMAND} -DRES_FILE=${res_file} -DCPP_FILE=${cpp_file} -DSYMBOL=${symbol}
            -P ${QUENDREL_RES_EMBED_SCRIPT}
        DEPENDS ${res_file} ${QUENDREL_RES_EMBED_SCRIPT}
        COMMENT "Embedding resources ${rc_stem}.res into ${target}"
        VERBATIM)

    target_sources(${target} PRIVATE ${cpp_file})
    target_link_libraries(${target} PRIVATE quendrel_res)
endfunction()
