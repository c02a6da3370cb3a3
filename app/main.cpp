// Quill's entry point: the engine's program on the game's hooks.
#include "app/boot.h"
#include "engine/run/app.h"

int main(int argc, char** argv)
{
    quill::game_boot game;
    return engine::run_main(argc, argv, game);
}
