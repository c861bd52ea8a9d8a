# Unity builds (BREVANTO_UNITY_BUILD, on by default): each target's sources are compiled in batches
# of eight, one translation unit a batch, so the headers every file includes are parsed, and the
# templates and inline functions they share are instantiated and optimised, once a batch rather
# than once a file (some 40 % less compiler time).
#
# In a batch the files share one scope: a name a file keeps to itself (a constant or a helper in an
# anonymous namespace, a static function) must not be kept by another file of its target too, and
# the macros of a header one file includes reach the files after it. A helper two files need has
# one home (a header of their layer or of their tests' support); a constant belongs to the class
# it describes; a file-local name says what it is. The files below are compiled on their own, each
# for the reason beside it. A file added later that clashes shows it at once ("redefinition of"):
# give the name its home or a name of its own rather than a line here.
function(brevanto_unity_alone target)
  if(NOT TARGET ${target})
    return()
  endif()
  set(files "")
  foreach(file IN LISTS ARGN)
    list(APPEND files ${CMAKE_SOURCE_DIR}/${file})
  endforeach()
  set_source_files_properties(${files} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# Includes Xlib through SDL_syswm.h, whose macros (Status, None, Bool, ...) break the files after it.
brevanto_unity_alone(brevanto_host sim/SdlLibrary.cpp)
# Includes Xlib (SDL_syswm.h, X11/Xutil.h), whose macros break the files after it.
brevanto_unity_alone(sim_tests tests/sim/X11Probe.cpp)
