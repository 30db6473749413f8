"""Builds the phonetic dictionary dico.txt from general-purpose French word lists,
frequency lists and espeak-ng's French voice (see tools/make-dico)."""
