# Runs the toolkit's help generator quietly: its progress messages stay out
# of the build's output, and what it said is shown only when it fails. It
# gets a runtime folder of its own (the toolkit would otherwise make one
# under /tmp and say so).
#
# Run as: cmake -DGENERATOR=<qhelpgenerator> -DINPUT=<.qhp|.qhcp> -DOUTPUT=<.qch|.qhc>
#               -DRUNTIME=<folder> [-DCHECK=ON] -P Generate.cmake
file(MAKE_DIRECTORY ${RUNTIME})
file(CHMOD ${RUNTIME} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{XDG_RUNTIME_DIR} ${RUNTIME})
set(args -s ${INPUT} -o ${OUTPUT})
if(CHECK)
  # Every link between the pages must lead to a page of the help.
  list(PREPEND args -c)
endif()
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${GENERATOR} ${args} RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "The help generator failed on ${INPUT}:\n${said}")
endif()
