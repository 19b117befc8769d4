# The code that runs from the start of an app to its first screen, gathered
# in one place in each of the project's libraries (see docs/launch.md,
# "Start-up code gathered"). The kernel brings a library's code in some 64 KB
# around each page touched, so start-up code spread over a library would
# make all of it resident. cmake/startup-order/<target>.ld lists the
# sections of the functions that ran at start (written by
# scripts/startup-order.py); the linker places them ahead of the rest of the
# code. A name that no longer exists matches nothing: a stale list costs
# pages, never correctness.
option(VX_STARTUP_ORDER "Gather the code that runs at start (off for a build that profiles it)" ON)
function(vx_startup_order)
  if(NOT VX_STARTUP_ORDER)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    set(order ${PROJECT_SOURCE_DIR}/cmake/startup-order/${target}.ld)
    if(EXISTS ${order})
      target_link_options(${target} PRIVATE "LINKER:-T,${order}")
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${order})
    endif()
  endforeach()
endfunction()
