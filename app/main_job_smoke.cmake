# Two short runs of the main job on one data folder: both must succeed and
# print a summary, and the second must continue the first one's save.
file(REMOVE_RECURSE ${DATA})
foreach(expected 1 2)
  execute_process(COMMAND ${RUN} --resources ${RESOURCES} --seconds 30 --data-dir ${DATA}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "workout_run exited with ${rc}")
  endif()
  if(NOT out MATCHES "summary: run=${expected} ")
    message(FATAL_ERROR "run ${expected}: no summary of run ${expected}")
  endif()
  if(NOT out MATCHES "asset-scene=StartupAssets\n" OR NOT out MATCHES "asset stage completed at frame [0-9]+")
    message(FATAL_ERROR "run ${expected}: the start-up asset stage did not complete")
  endif()
endforeach()
