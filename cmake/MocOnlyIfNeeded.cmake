# A target that declares no QObject of its own skips the moc pass: it would only scan every
# source and compile an empty unit that loads the whole precompiled header.
function(quendo_moc_only_if_needed target sources)
  foreach(source ${sources})
    file(STRINGS ${source} moc_lines REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
    if(moc_lines)
      return()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()
