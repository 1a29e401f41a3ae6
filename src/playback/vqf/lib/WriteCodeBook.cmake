# Writes twinvq2.cdb: the template's lines, then "sha256 " and the SHA-256
# of everything above that line, which the library checks before it plays.
file(READ "${IN}" body)
string(SHA256 digest "${body}")
file(WRITE "${OUT}.tmp" "${body}sha256 ${digest}\n")
file(RENAME "${OUT}.tmp" "${OUT}")
