# Runs a command and checks its exit code and, optionally, what it printed:
#   cmake -DEXPECT_EXIT=<code> [-DEXPECT_OUTPUT=<regex>] -P ExpectExit.cmake -- <command> <argument>...
# CTest's own pass rules read either the exit code or the output, never both,
# and a tool's exit code for bad options is part of what it promises.
set(_command)
set(_afterSeparator FALSE)
math(EXPR _lastArgument "${CMAKE_ARGC} - 1")
foreach(_index RANGE ${_lastArgument})
    if(_afterSeparator)
        list(APPEND _command "${CMAKE_ARGV${_index}}")
    elseif(CMAKE_ARGV${_index} STREQUAL "--")
        set(_afterSeparator TRUE)
    endif()
endforeach()
if(NOT _command)
    message(FATAL_ERROR "no command after --")
endif()

execute_process(COMMAND ${_command} RESULT_VARIABLE _exit OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
message("${_output}")
if(NOT _exit STREQUAL EXPECT_EXIT)
    message(FATAL_ERROR "exit code ${_exit}, expected ${EXPECT_EXIT}")
endif()
if(DEFINED EXPECT_OUTPUT AND NOT _output MATCHES "${EXPECT_OUTPUT}")
    message(FATAL_ERROR "the output does not match \"${EXPECT_OUTPUT}\"")
endif()
