#pragma once
// Tells the console, in one line, when the preference store stops saving (a full disk, a read-only
// data directory: the debug log may not be written either) and when it saves again.
namespace st {

class PreferenceStore;

class SaveWatch {
public:
    void AfterFrame(const PreferenceStore& prefs);

private:
    bool saving_ = true;
};

}  // namespace st
