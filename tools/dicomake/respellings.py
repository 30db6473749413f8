"""Plain French words that espeak-ng 1.51 gives to its English voice (its French word
list marks them so, or mistakes them for English words): each is read instead as a
spelling that espeak's French rules say the French way. The pronunciation is still
espeak's; only the letters it reads differ. Loanwords that French says the English way
(parking, football) are not here: they are left out."""

RESPELLINGS = {
    "dos": "dô", "do": "dô", "jury": "juri", "jurys": "juris",
    "wallon": "walon", "wallons": "walons", "wallonne": "walonne", "wallonnes": "walonnes",
    "solder": "soldé", "pontife": "pontiffe", "pontifes": "pontiffes",
    "calife": "califfe", "califes": "califfes", "khalife": "califfe",
    "vécut": "vécu", "survécut": "survécu", "papy": "papi",
    "bruns": "brun", "emprunts": "emprun",
    "sied": "sié", "assied": "assié", "assieds": "assié", "semailles": "semaïe",
    "traversons": "travèrsons", "coud": "cou",
    "lipide": "lippide", "lipides": "lippides", "bipède": "bipaide", "bipèdes": "bipaides",
    "palmipède": "palmipaide", "palmipèdes": "palmipaides", "solipède": "solipaide",
    "atoll": "atol", "atolls": "atols", "igloo": "iglou", "samovar": "samovare",
    "wapiti": "ouapiti", "tripode": "trippode", "casoar": "cazoare", "indult": "indulte",
    "anatife": "anatiffe", "bled": "blèd", "oued": "ouèd", "mess": "messe",
    "thune": "tunne", "rizerie": "rizrie", "éther": "éthère", "express": "expresse",
    "apothicaire": "apotticaire", "apothicaires": "apotticaires",
}
