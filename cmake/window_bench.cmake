# The program with a log of what its window does, for bench/window.sh: frames of a drop, time to
# the first picture, time from a key to its picture.
if(BOMBDROP_BENCH)
  add_executable(bombdrop-window-probe bench/window_probe/probe.cpp)
  target_link_libraries(bombdrop-window-probe PRIVATE bombdrop_window)
endif()
