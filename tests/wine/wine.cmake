# Tests of the Windows programs, run under Wine. Every test that starts a .exe uses the
# one fresh prefix the wine_prefix fixture makes for this test run, with a Japanese
# locale (code page 932), and is stopped with it.
set(QUILLMARSH_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(QUILLMARSH_WINE_ENV
  WINEPREFIX=${QUILLMARSH_WINE_PREFIX}
  LANG=ja_JP.UTF-8
  WINEDEBUG=-all
  "WINEDLLOVERRIDES=mscoree=d\\;mshtml=d\\;winemenubuilder.exe=d")
set(QUILLMARSH_WINE_DIR ${CMAKE_CURRENT_LIST_DIR})
# Every Wine program of the tests starts without address space randomisation. Under load,
# now and then a randomised layout holds the address Wine maps its shared user data at, and
# the program never starts ("failed to map the shared user data: c0000018", exit 1).
set(QUILLMARSH_WINE_LAUNCH setarch x86_64 --addr-no-randomize)

add_test(NAME wine_prefix COMMAND ${QUILLMARSH_WINE_LAUNCH} bash ${QUILLMARSH_WINE_DIR}/make-prefix.sh ${QUILLMARSH_WINE_PREFIX})
set_tests_properties(wine_prefix PROPERTIES
  FIXTURES_SETUP wine_prefix TIMEOUT 150 ENVIRONMENT "${QUILLMARSH_WINE_ENV}")
# Leaves no server behind, and none holding the prefix the next run deletes.
add_test(NAME wine_prefix_stop COMMAND bash -c "wineserver -k 2>/dev/null || true")
set_tests_properties(wine_prefix_stop PROPERTIES
  FIXTURES_CLEANUP wine_prefix ENVIRONMENT "${QUILLMARSH_WINE_ENV}" TIMEOUT 60)

# Runs the named tests in this run's prefix. Every one starts Wine, which takes seconds on a
# busy machine; the deadline is about ten times what the test takes there.
function(quillmarsh_wine_tests)
  set_tests_properties(${ARGN} PROPERTIES
    FIXTURES_REQUIRED wine_prefix ENVIRONMENT "${QUILLMARSH_WINE_ENV}" TIMEOUT 60)
endfunction()

# One CTest test per test of a GoogleTest program, found by reading its sources when
# configuring. Discovering them by running the program would start Wine while building,
# before this run's prefix exists. Two checks keep the source reading honest: a
# registered test the program does not hold (one left out by the preprocessor for
# Windows) shows as skipped rather than passing on zero tests, and <target>_registered
# fails when the program holds a test that was not registered. A test that ran and failed
# also passes none ("[  PASSED  ] 0 tests."): only a run of no test at all is a skip.
function(quillmarsh_add_wine_gtests target)
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${QUILLMARSH_WINE_LAUNCH};wine")
  gtest_add_tests(TARGET ${target} TEST_LIST tests)
  # Each test starts in an empty folder of its own, made anew for every test run.
  set(scratch ${CMAKE_CURRENT_BINARY_DIR}/wine-scratch/${target})
  set(folders)
  set(filters)
  foreach(test IN LISTS tests)
    string(MAKE_C_IDENTIFIER "${test}" folder)
    while(folder IN_LIST folders)
      string(APPEND folder _)
    endwhile()
    list(APPEND folders ${folder})
    get_test_property(${test} DISABLED disabled)
    if(NOT disabled)
      list(APPEND filters ${test})
    endif()
    quillmarsh_wine_tests(${test})
    if(test MATCHES "^(Find|FindLimit|Capacity)\\.")  # the tests that go through long lists
      set_tests_properties(${test} PROPERTIES TIMEOUT 200)
    endif()
    set_tests_properties(${test} PROPERTIES
      WORKING_DIRECTORY ${scratch}/${folder}
      FIXTURES_REQUIRED "wine_prefix;${target}_scratch"
      SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\];\\] 0 tests from 0 test suites ran\\.")
  endforeach()

  add_test(NAME ${target}_scratch COMMAND bash ${QUILLMARSH_WINE_DIR}/make-scratch.sh ${scratch} ${folders})
  set_tests_properties(${target}_scratch PROPERTIES FIXTURES_SETUP ${target}_scratch TIMEOUT 60)

  add_test(NAME ${target}_registered
    COMMAND ${QUILLMARSH_WINE_LAUNCH} bash ${QUILLMARSH_WINE_DIR}/check-registered.sh $<TARGET_FILE:${target}> ${filters})
  quillmarsh_wine_tests(${target}_registered)
endfunction()

# quillmarsh-cli.exe against the Linux quillmarsh-cli, list by list; skipped when no
# Linux program is given.
set(QUILLMARSH_NATIVE_CLI "" CACHE FILEPATH
  "The Linux quillmarsh-cli whose files and messages quillmarsh-cli.exe must match")
# The lists stay CP932 whatever the system's code page: the same bytes under an English
# Windows (code page 1252) as under a Japanese one.
foreach(group fixed egg egg-final wild delivery dome find utf-8 messages)
  # The searches and the long lists run for tens of seconds under Wine on a busy machine.
  set(deadline 100)
  if(group STREQUAL find)
    set(deadline 300)
  elseif(group MATCHES "^(egg|egg-final|utf-8)$")
    set(deadline 200)
  endif()
  foreach(language ja en)
    set(test cli_same_bytes.${group}.${language})
    add_test(NAME ${test}
      COMMAND ${QUILLMARSH_WINE_LAUNCH} bash ${QUILLMARSH_WINE_DIR}/cli_same_bytes.sh ${group} "${QUILLMARSH_NATIVE_CLI}"
        $<TARGET_FILE:quillmarsh-cli> ${QUILLMARSH_WINE_DIR}/data
        ${CMAKE_CURRENT_BINARY_DIR}/wine-scratch/cli_same_bytes/${group}.${language})
    quillmarsh_wine_tests(${test})
    set_tests_properties(${test} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT ${deadline})
    if(language STREQUAL en)
      set(environment ${QUILLMARSH_WINE_ENV})
      list(TRANSFORM environment REPLACE "^LANG=.*" "LANG=en_US.UTF-8")
      set_tests_properties(${test} PROPERTIES ENVIRONMENT "${environment}")
    endif()
  endforeach()
endforeach()

# quillmarsh-cli.exe stopped by Ctrl-C part-way.
add_test(NAME cli_interrupt
  COMMAND ${QUILLMARSH_WINE_LAUNCH} bash ${QUILLMARSH_WINE_DIR}/cli_interrupt.sh $<TARGET_FILE:quillmarsh-cli>
    ${CMAKE_CURRENT_BINARY_DIR}/wine-scratch/cli_interrupt)
quillmarsh_wine_tests(cli_interrupt)

# quillmarsh-cli.exe's Japanese at a console, whatever its code page.
add_test(NAME cli_console
  COMMAND ${QUILLMARSH_WINE_LAUNCH} bash ${QUILLMARSH_WINE_DIR}/cli_console.sh $<TARGET_FILE:quillmarsh-cli>
    ${CMAKE_CURRENT_BINARY_DIR}/wine-scratch/cli_console)
quillmarsh_wine_tests(cli_console)

# quillmarsh-cli.exe on a disk that fills up part-way, and writing to a reader that leaves.
add_test(NAME cli_write_faults
  COMMAND ${QUILLMARSH_WINE_LAUNCH} bash ${QUILLMARSH_WINE_DIR}/cli_write_faults.sh $<TARGET_FILE:quillmarsh-cli>
    ${CMAKE_CURRENT_BINARY_DIR}/wine-scratch/cli_write_faults ${host_failing_calls})
quillmarsh_wine_tests(cli_write_faults)
