# Writes what the package says about the build it carries, at every build (run
# with -P from package.cmake): OUT_DIR/version, and OUT_DIR/changelog.gz with
# one entry for that version, the changelog of a package that keeps its
# history in git. Both are rewritten only when the version changed.
#
# The version is the project's, and in a git tree "+git" with the number of
# commits and `git describe`, so that a later commit's package sorts after an
# earlier one's and a tree with changes not yet committed says so
# (1.2.0+git15.165aa16.dirty). Debian's versions allow letters, digits and
# . + ~ only, and no hyphen in a package of its own.
set(version "${BASE_VERSION}")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND ${GIT_EXECUTABLE} describe --tags --always --dirty
    WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE described
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD
    WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE count
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE count_failed)
  if(NOT failed AND NOT count_failed AND described)
    string(REGEX REPLACE "[^A-Za-z0-9.+~]+" "." described "${described}")
    set(version "${BASE_VERSION}+git${count}.${described}")
  endif()
endif()

if(EXISTS ${OUT_DIR}/version AND EXISTS ${OUT_DIR}/changelog.gz)
  file(READ ${OUT_DIR}/version old)
  if(old STREQUAL version)
    return()
  endif()
endif()

# Honours SOURCE_DATE_EPOCH, for a package that comes out the same twice.
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${OUT_DIR}/changelog
"emberlux (${version}) unstable; urgency=medium

  * Built from the Emberlux source at version ${version}.

 -- ${MAINTAINER}  ${date}
")
file(REMOVE ${OUT_DIR}/changelog.gz)
# -n: no file name or time stamp inside, so the same text gives the same bytes.
execute_process(COMMAND ${GZIP} -9n ${OUT_DIR}/changelog RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot compress ${OUT_DIR}/changelog")
endif()
file(WRITE ${OUT_DIR}/version "${version}")
