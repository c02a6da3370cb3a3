"""The table of texts (tools/art/strings.tsv), one column per display language."""

import os

_PATH = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "strings.tsv")
_table = None


def get(key, code):
    """The text `key` in display language `code` (0 to 4)."""
    global _table
    if _table is None:
        _table = {}
        header_seen = False
        with open(_PATH, encoding="utf-8") as f:
            for ln in f:
                ln = ln.rstrip("\n")
                if not ln or ln.startswith("#"):
                    continue
                cols = ln.split("\t")
                if not header_seen:
                    header_seen = True
                    continue
                if len(cols) != 6:
                    raise ValueError(f"strings.tsv: {cols[0]} has {len(cols) - 1} languages, not 5")
                _table[cols[0]] = [c.replace("\\n", "\n") for c in cols[1:]]
    return _table[key][code]
