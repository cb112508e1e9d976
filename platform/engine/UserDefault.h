#pragma once

#include <map>
#include <mutex>
#include <string>

namespace morva {

// Small texts that survive a restart, kept in one file of the writable folder. Every change is saved at once, by
// replacing the file atomically. A file that is no JSON object, holds values that are not texts, is past its limit
// (files.maxUserValuesBytes) or has a folder in its place, is kept beside it as UserValues.json.damaged (or .damaged.2,
// ...), with an error line, before a save replaces it. A read that fails leaves the file as it is: until a read
// succeeds, look-ups give their fallback and changes are refused, and its line is written once while its cause lasts.
// Safe on any thread.
class UserDefault {
public:
    static UserDefault* getInstance();
    // Forgets what was read, so that the next use reads the file again. Pointers to the instance stay valid.
    static void destroyInstance();

    [[nodiscard]] std::string getStringForKey(const std::string& key, const std::string& fallback = {});
    // False, with a line, when the change could not be saved: it is then kept in memory and saved again by flush()
    // or the next change, unless the file could not be read, which refuses it.
    bool setStringForKey(const std::string& key, const std::string& value);
    bool deleteValueForKey(const std::string& key);
    // Tries again if the last change could not be saved.
    void flush();

    // The writable folder followed by "UserValues.json".
    [[nodiscard]] static std::string getFilePath();

private:
    UserDefault() = default;

    // False when the file could not be read just now.
    bool load();
    void takeValues(const std::string& path, const std::string& text);
    void save();
    // Moves the file out of the way of the next save, with an error line.
    void setAside(const std::string& path, const std::string& cause);
    // Keeps the text as it was beside the file, with an error line, before a save replaces it.
    void keepCopy(const std::string& path, const std::string& text, const std::string& cause);

    std::mutex m_mutex;
    std::string m_loadedPath;
    std::string m_failedRead;  // the path and cause of the read that failed last, already logged; empty after a success
    std::map<std::string, std::string> m_values;
    bool m_unsaved = false;
    bool m_mayReplace = true;  // false while a file that could not be read stays where a save would write
};

}  // namespace morva
