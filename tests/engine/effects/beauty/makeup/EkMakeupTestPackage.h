/*
 * Puts files into a fresh test folder and hands back their full paths.
 */
#pragma once

#include "engine/core/text/EkString.h"
#include "tests/support/EkTestFolders.h"

#include <filesystem>
#include <fstream>
#include <string>

// A makeup package folder the test writes file by file.
struct SEkMakeupTestPackage {
    SEkMakeupTestPackage() : folder(EkFreshTestFolder()) {}

    CEkString write(const std::string& name, const std::string& text) const
    {
        const std::string file = folder + "/" + name;
        // Folders inside the name, as in "a/b.xml", have to exist before the stream can create the
        // file.
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the path is returned.
        std::ofstream(file) << text;
        return path(name);
    }
    void remove(const std::string& name) const { std::filesystem::remove(folder + "/" + name); }
    CEkString path(const std::string& name) const
    {
        return CEkString((folder + "/" + name).c_str());
    }

    std::string folder;
};
