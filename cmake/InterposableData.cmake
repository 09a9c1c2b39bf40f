# Writes the dynamic list (ld --dynamic-list) of a shared library: the data objects of vague
# linkage its objects define (template static members, static locals of inline functions,
# inline variables, their guards), which another library or the program may also define and
# which must stay one object for the whole process. Every other symbol the library defines is
# bound inside it at link time, so the loader looks none of them up. Vtables and type
# information are bound inside it too: each is made in the one library that defines its class's
# first virtual function, and the C++ runtime compares type information by name.
# -DNM=nm -DOBJECTS=<file listing the object files> -DOUTPUT=<list to write>
file(STRINGS ${OBJECTS} objects)
list(FILTER objects INCLUDE REGEX "\\.o$")
execute_process(COMMAND ${NM} --defined-only --extern-only ${objects}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} failed on the objects listed in ${OBJECTS}")
endif()
string(REGEX MATCHALL "[0-9a-f]* [uVv] [^\n]+" lines "${symbols}")
set(names "")
foreach(line ${lines})
  string(REGEX REPLACE "^[0-9a-f]* [uVv] " "" name "${line}")
  if(NOT name MATCHES "^_ZT[VISCT]")
    list(APPEND names "${name}")
  endif()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
# ld takes no empty list: a name no library defines stands in.
set(content "{\n  quendo_no_interposable_data;\n")
foreach(name ${names})
  string(APPEND content "  ${name};\n")
endforeach()
string(APPEND content "};\n")
set(previous "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} previous)
endif()
if(NOT previous STREQUAL content)
  file(WRITE ${OUTPUT} "${content}")
endif()
