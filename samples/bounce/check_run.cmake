# Runs the bounce sample headless for a few frames with two presses and checks its state
# dump: the picture came through the resource folder, every frame ran, and each press turned
# the ball back (30 frames out, 30 back, 30 out again). Called by CTest with BOUNCE, SOURCE and OUT set.
execute_process(
  COMMAND "${BOUNCE}" --headless --frames 90 --resources "${SOURCE}/resources" --input "${SOURCE}/taps.txt"
          --state-out "${OUT}/bounce-state.txt" --shot "89:${OUT}/bounce-89.png"
  RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "bounce exited with ${status}: ${errors}")
endif()
file(READ "${OUT}/bounce-state.txt" state)
foreach(line "frame 89" "ball 360 360" "presses 2" "picture found")
  string(FIND "${state}" "${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "bounce's state lacks \"${line}\":\n${state}")
  endif()
endforeach()
