# Generated; do not edit. Remade, with every other table, by running from
# the top of the source tree:
#   python3 model/languages.py
set(CAESAR_TABLES
    model/tables/en.cpp
    model/tables/fr.cpp
    model/tables/de.cpp
    model/tables/es.cpp
    model/tables/it.cpp
    model/tables/pt.cpp
    model/tables/nl.cpp
    model/tables/pl.cpp
    model/tables/cs.cpp
    model/tables/sk.cpp
    model/tables/sv.cpp
    model/tables/da.cpp
    model/tables/nb.cpp
    model/tables/fi.cpp
    model/tables/hu.cpp
    model/tables/ro.cpp
    model/tables/tr.cpp
    model/tables/hr.cpp
    model/tables/sl.cpp
    model/tables/ca.cpp
    model/tables/id.cpp
    model/tables/ru.cpp
    model/tables/uk.cpp
    model/tables/el.cpp
    model/tables/bg.cpp
    model/tables/sr.cpp
    model/tables/ngrams.cpp
    model/tables/words.cpp
)
