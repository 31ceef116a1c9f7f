# Include visibility. Every header is included by its path from the
# repository root ("platform/core/Classes.h"), but a library sees only the
# folders of the libraries it links and its own: each library's folder is
# exposed through an include root of its own in the build folder (a link to
# the source folder, placed at the same path), which the library passes on
# to the libraries that link it. An include that goes the wrong way (the
# engine including the editor, a library including the program) finds no
# file, and the build stops there. New files in a folder need nothing; a
# library made by hand exposes its folder with brisko_expose, and the
# configure step refuses a library that exposes the whole source tree.

# brisko_expose(target folder...): Target's headers are those of the Folders
# (paths from the repository root), for Target itself and whatever links it.
function(brisko_expose target)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  foreach(folder ${ARGN})
    set(link ${root}/${folder})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${link})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# brisko_library(name deps...): one static library per source folder, made
# of every .cpp in it and its subfolders (but those with a CMakeLists.txt of
# their own), so adding a file needs no edit here.
function(brisko_library name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE own CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list ${own})
    get_filename_component(dir ${list} DIRECTORY)
    list(FILTER srcs EXCLUDE REGEX "^${dir}/")
  endforeach()
  add_library(${name} STATIC ${srcs})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  brisko_expose(${name} ${folder})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# brisko_tests(name deps...): one GoogleTest executable of every .cpp in the
# current test folder; each test case becomes a CTest test. Tests see the
# libraries they link and the shared helpers of tests/ ("support/...", or
# "tests/support/...");
# tests that drive the toolkit's events get its headers (BRISKO_TEST_QT).
function(brisko_tests name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # Each test program runs with a home folder of its own.
  add_executable(${name} ${srcs} ${CMAKE_SOURCE_DIR}/tests/support/PrivateHome.cpp)
  # The helpers of tests/ are also found by their path from the root
  # ("tests/components/X.h").
  set(testsRoot ${CMAKE_BINARY_DIR}/include/tests)
  if(NOT IS_SYMLINK ${testsRoot}/tests)
    file(MAKE_DIRECTORY ${testsRoot})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/tests ${testsRoot}/tests SYMBOLIC)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${testsRoot})
  target_link_libraries(${name} PRIVATE ${ARGN} ${BRISKO_TEST_QT} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    BRISKO_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    BRISKO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    BRISKO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # The discovered tests take each property with a single value: the
  # discovery flattens a list value (ENVIRONMENT "A=1;B=2" would set only
  # A, and make a property of B). The leak checker's suppressions matter in
  # the sanitizer build only; elsewhere the variable is read by nobody.
  # BRISKO_TEST_LABEL, when set, labels every test of the program, so a run
  # can pick them out (ctest -L).
  set(label "")
  if(BRISKO_TEST_LABEL)
    set(label LABELS ${BRISKO_TEST_LABEL})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      ENVIRONMENT_MODIFICATION "LSAN_OPTIONS=set:suppressions=${CMAKE_SOURCE_DIR}/tests/sanitizers/lsan.supp"
      ${label}
    DISCOVERY_TIMEOUT 60)
endfunction()

# Refuses, at the end of the configure step, a library that hands the whole
# source tree to those that link it.
function(brisko_check_exposure)
  set(dirs ${CMAKE_SOURCE_DIR})
  set(bad "")
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t ${targets})
      get_target_property(type ${t} TYPE)
      if(NOT type MATCHES "LIBRARY")
        continue()
      endif()
      get_target_property(exposed ${t} INTERFACE_INCLUDE_DIRECTORIES)
      if(exposed)
        foreach(d ${exposed})
          if(d STREQUAL CMAKE_SOURCE_DIR OR d STREQUAL "${CMAKE_SOURCE_DIR}/")
            list(APPEND bad ${t})
          endif()
        endforeach()
      endif()
    endforeach()
  endwhile()
  if(bad)
    message(FATAL_ERROR "These libraries expose the whole source tree: ${bad}. "
                        "Expose the library's own folder with brisko_expose (cmake/Brisko.cmake).")
  endif()
endfunction()

# brisko_include_probes(target ALLOW header... REFUSE header...): tests that
# compile one line, an include of Header, with Target's include folders
# alone (its own and those of the libraries it links): an ALLOW header must
# compile, a REFUSE header must not be found. They show that a layer rule
# holds and keep it holding when someone links one library too many. A
# header written in angle brackets ("<QtCore/QString>") is included so.
function(brisko_include_probes target)
  cmake_parse_arguments(P "" "" "ALLOW;REFUSE" ${ARGN})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/include_probes)
  set(includes "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
  foreach(kind ALLOW REFUSE)
    foreach(header ${P_${kind}})
      string(REGEX REPLACE "^<(.*)>$" "\\1" bare "${header}")
      if(bare STREQUAL header)
        set(line "#include \"${header}\"")
      else()
        set(line "#include ${header}")
      endif()
      string(MAKE_C_IDENTIFIER "${target}_${bare}" id)
      file(WRITE ${dir}/${id}.cpp "${line}\n")
      string(TOLOWER ${kind} verb)
      set(name "Layers.${target}_${verb}s_${bare}")
      add_test(NAME ${name}
        COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only "-I$<JOIN:${includes},;-I>" ${dir}/${id}.cpp
        COMMAND_EXPAND_LISTS)
      if(BRISKO_TEST_LABEL)
        set_tests_properties(${name} PROPERTIES LABELS ${BRISKO_TEST_LABEL})
      endif()
      if(kind STREQUAL "REFUSE")
        # Refused for the right reason: the header is not there to see.
        string(REGEX REPLACE "([.+*?^$()\\[\\]|])" "\\\\\\1" quoted "${bare}")
        set_tests_properties(${name} PROPERTIES
          PASS_REGULAR_EXPRESSION "${quoted}(: No such file|'? file not found)")
      endif()
    endforeach()
  endforeach()
endfunction()
