# Writes OUTPUT, a source file that defines platform::versionStamp(), from `git describe` in
# SOURCE_DIR; outside a Git checkout, or without git, the project version stands. Run at every
# build; the file is rewritten only when the stamp changes, so nothing is rebuilt for nothing.
set(stamp "${FALLBACK}")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} describe --tags --dirty
                  WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE described
                  RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT status EQUAL 0)
    # No tag yet: the project version and the commit.
    execute_process(COMMAND ${GIT_EXECUTABLE} describe --always --dirty
                    WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE commit
                    RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(status EQUAL 0)
      set(described "${FALLBACK}-g${commit}")
    endif()
  endif()
  if(status EQUAL 0 AND described)
    set(stamp "${described}")
  endif()
endif()
set(content "// Written by cmake/version_stamp.cmake at build time.\n#include \"platform/version.h\"\n\nQString platform::versionStamp() { return QStringLiteral(\"${stamp}\"); }\n")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL content)
  file(WRITE ${OUTPUT} "${content}")
endif()
