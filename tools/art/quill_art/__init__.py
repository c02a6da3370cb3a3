"""Quill's art pipeline: every image and sound clip of the game, drawn from code."""
