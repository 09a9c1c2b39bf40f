#pragma once

#include <QString>

#include <dlfcn.h>

// A shared library opened on first use instead of at start: the loader maps and relocates it,
// and every library it needs, only in a run that uses it (a picture decoder with its codecs, text
// recognition with its network and picture libraries cost tens of milliseconds before the
// first window otherwise). Its symbols stay local to it.
namespace LateLibrary {

// The library of this file name, opened once for the program; null when it cannot be opened.
// Any thread; a disk call: never on the main thread.
void *open(const char *fileName);

// The path of the program's own library `fileName`, beside the Quendo libraries (in the
// build tree as once installed).
QString besideProgram(const char *fileName);

// Sets `slot` to the function of that name in `library`; false when there is none.
template<typename Function>
bool bind(void *library, const char *name, Function &slot)
{
    slot = library ? reinterpret_cast<Function>(::dlsym(library, name)) : nullptr;
    return slot != nullptr;
}

}
