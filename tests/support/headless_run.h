// Runs `quill --headless` as a player would meet it, for end-to-end tests: a pointer script
// in, and the log, trace, state dump and screenshots out, each in a fresh folder.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quill::testing {

class headless_run {
public:
    // A run in a new temporary folder; the data folder lives inside it and survives between
    // runs of the same object, so a second run loads what the first saved.
    headless_run();
    ~headless_run();
    headless_run(const headless_run&) = delete;
    headless_run& operator=(const headless_run&) = delete;

    // Adds a pointer-script line ("12 down 0 -100", "14 up").
    void add_input(const std::string& line);
    // Presses at (x, y) in frame f and releases in frame f + hold.
    void add_tap(long frame, float x, float y, long hold = 2);
    // Asks for a screenshot of frame f; returns its path.
    std::string add_shot(long frame, const std::string& name);
    // Runs the game for n frames with extra options; returns the exit status. The pointer
    // script is reset afterwards.
    int run(long frames, const std::vector<std::string>& extra = {});

    // The log lines of the last run.
    const std::vector<std::string>& get_log() const { return log_; }
    // The trace lines of the last run ("F se 2").
    const std::vector<std::string>& get_trace() const { return trace_; }
    // The state dump of the last run.
    const std::map<std::string, std::string>& get_state() const { return state_; }
    // One value of the state dump ("" when absent).
    std::string get_value(const std::string& name) const;
    // Whether some log line equals text.
    bool has_log(const std::string& text) const;
    // Index of the first log line equal to text at or after from, or -1.
    int find_log(const std::string& text, int from = 0) const;
    // The folder of this run.
    const std::string& get_folder() const { return folder_; }
    // The data folder (the preference store).
    std::string get_data_folder() const { return folder_ + "/data"; }

private:
    std::string folder_;
    std::vector<std::string> input_;
    std::vector<std::pair<long, std::string>> shots_;
    std::vector<std::string> log_;
    std::vector<std::string> trace_;
    std::map<std::string, std::string> state_;
};

// A place on the screen in virtual coordinates.
struct xy {
    float x, y;
};

// The resource folder end-to-end runs use: the game's own, unless QUILL_E2E_RESOURCES names
// another one (to try stages that are not in the pack yet).
std::string get_e2e_resource_dir();

// Where to tap, in order, to draw stage n by its answer (the first tap takes the start point),
// as the board shows the figure at the start of a game; none when the text is missing or does
// not load. Uses the game's own reader and board view.
std::optional<std::vector<xy>> get_answer_taps(int stage);

}  // namespace quill::testing
