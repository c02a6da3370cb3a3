"""The house style: one palette, one type stack, and the shared shapes (panels, round
buttons, plates) that every screen is built from, so the screens look like one game."""

# ---- Palette ----------------------------------------------------------------------------
# A deep night-blue board, so that the white figure lines, the blue trace and the pink
# doubled lines (colours the game applies as tints) all stand out.
INK0 = "#070B1E"      # deepest background, outlines of digits and arrows
INK1 = "#0C1331"      # background
INK2 = "#141D48"      # panel body
INK3 = "#1E2A63"      # raised plates
INK4 = "#2B3A85"      # button faces
RIM = "#4152B0"       # panel and plate borders
MUTED = "#8F9CDA"     # secondary text and icons
TEXT = "#F4F6FF"      # main text
BLUE = "#228AFF"      # the player's trace (tint 34,138,255)
BLUE_LIGHT = "#6CB6FF"
BLUE_DARK = "#1456C8"
PINK = "#FF2257"      # doubled lines (tint 255,34,87)
PINK_LIGHT = "#FF6A8E"
VIOLET = "#8C64FF"    # the finger line (tint 140,100,255)
GOLD = "#FFC53D"      # rewards: hints, presents, stars
GOLD_LIGHT = "#FFE49A"
GOLD_DARK = "#E0890A"
MINT = "#2FD39A"      # yes, take, cleared
MINT_DARK = "#14946A"
GREY = "#5B6594"      # locked, off
GREY_DARK = "#343C66"

PALETTE = [
    ("INK0", INK0, "deepest background; outlines of board digits and arrows"),
    ("INK1", INK1, "background"),
    ("INK2", INK2, "panel body"),
    ("INK3", INK3, "raised plates"),
    ("INK4", INK4, "button faces"),
    ("RIM", RIM, "borders of panels and plates"),
    ("MUTED", MUTED, "secondary text and icons"),
    ("TEXT", TEXT, "main text"),
    ("BLUE", BLUE, "the player's trace, chosen options"),
    ("BLUE_LIGHT", BLUE_LIGHT, "highlights on blue"),
    ("BLUE_DARK", BLUE_DARK, "shade of blue faces"),
    ("PINK", PINK, "doubled lines, badges"),
    ("VIOLET", VIOLET, "the finger line"),
    ("GOLD", GOLD, "rewards: hints, presents, stars"),
    ("GOLD_DARK", GOLD_DARK, "shade of gold"),
    ("MINT", MINT, "yes, take, cleared"),
    ("MINT_DARK", MINT_DARK, "shade of mint"),
    ("GREY", GREY, "locked and switched-off things"),
]

# ---- Type -------------------------------------------------------------------------------
# Display language codes of the game: 0 English, 1 Japanese, 2 Korean, 3 Simplified
# Chinese, 4 Traditional Chinese. Each language is set in the Noto face drawn for it, so
# that shared Han characters take their own region's forms.
LANGS = ["en", "ja", "ko", "zh-Hans", "zh-Hant"]
FONT_OF_LANG = {
    0: "Noto Sans",
    1: "Noto Sans CJK JP",
    2: "Noto Sans CJK KR",
    3: "Noto Sans CJK SC",
    4: "Noto Sans CJK TC",
}
PANGO_LANG = {0: "en", 1: "ja", 2: "ko", 3: "zh-cn", 4: "zh-tw"}
FONT_DIGITS = "Noto Sans"          # the game's numerals
FONT_BOARD_DIGITS = "Noto Sans Condensed"  # move numbers on the board: narrow enough to pair
FONT_LOGO = "Noto Sans Display"    # the word mark
