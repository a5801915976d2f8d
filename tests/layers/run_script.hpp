// A shell command run to its end, for the tests of the tree's own check
// scripts: its exit status and everything it wrote (the command redirects
// standard error itself when it wants it).
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace ga::test {

struct ScriptResult {
    int status = -1;  // -1 when it did not start or did not exit
    std::string output;
};

inline ScriptResult run_script(const std::string& command) {
    ScriptResult r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) r.output += buffer;
    const int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

}  // namespace ga::test
