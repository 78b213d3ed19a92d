// The journal: what the program asked of the outside world (shell executions, message boxes,
// folder browser, ...), one line per request, appended to the file named by LATTICE_JOURNAL.
// Nothing is written when the variable is unset. Lines are UTF-8: the kind, then the fields, all
// separated by a tab; tabs, newlines and backslashes inside a field are written as \t, \n, \\.
// Example: "ShellExecute\topen\thttps://example.com/\t\t1"
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace port::backend {

// Appends one line (atomically with respect to other writers of the same file). Thread-safe.
// Returns false when no journal is configured or the write failed.
bool WriteJournal(const char* kind, std::initializer_list<std::wstring> fields);
bool WriteJournal(const char* kind, const std::vector<std::wstring>& fields);

// Reads a journal file back: one vector per line, the kind first, fields unescaped.
std::vector<std::vector<std::wstring>> ReadJournal(const std::string& path);

}  // namespace port::backend
