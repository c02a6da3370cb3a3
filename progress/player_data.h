// player_data: moves all progress between the fields of main and the preference store.
// At start-up it checks the store's version, loads every saved field and writes two dummy
// keys; save_all writes everything back at each save point and whenever a hint is spent.
#pragma once

namespace quill {

class player_data {
public:
    static int save_count;  // saves ever made; loaded, raised by each save

    // Erases the store when it carries no version.
    static void vertioncheck();
    // Fills the saved fields of main and save_count from the store.
    static void load_all();
    // Writes every saved field and flushes the store.
    static void save_all();
    // Writes the two start-up dummy keys and flushes the store.
    static void save_dummy();
};

}  // namespace quill
