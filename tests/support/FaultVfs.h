#pragma once
#include <string>

// Stands in for the disk under SQLite for one file: while installed, the file whose path ends in
// `suffix` fails the way a real disk or file system would. Every other file goes to the real disk.
class FaultVfs {
public:
    enum class Fault {
        readOnly,   // the file may only be opened for reading (no write permission)
        readError,  // every read is a disk I/O error
        diskFull,   // every write finds the disk full
    };
    FaultVfs(Fault fault, std::string suffix);  // becomes SQLite's default
    ~FaultVfs();                                // the real disk again
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;
};
