// The identifier index of every compiled module of the MIB folder
// ("mibindex.txt" beside the databases), written anew after the Compiler
// page compiles, as the set-up writes it: the loader builds a database of
// every compiled module and writes its index. Runs on a worker thread.
#pragma once

#include <stop_token>
#include <string>

// Lists every compiled module of the MIB folder but "rfc1213.int" (which
// repeats RFC1213-MIB) in "mibindex.lst" there, so that imports are found in
// the folder, and runs the loader in a temporary folder of its own (its
// report and database never meet a Save's). False with the reason in error
// when no index was written.
bool RewriteMibIndex(const std::string& toolDir, const std::string& programDir, const std::string& mibFolder,
                     std::stop_token stop, std::string& error);
