# Reference values of the vector statistics on NIST StRD data
# (tests/data/nist), computed with R (stats) and the e1071 package:
#   Rscript tests/data/vector_stats/make_reference.R > tests/data/vector_stats/reference.txt
# Output: one line per value: data set, statistic, value (17 significant
# digits). R 4.2.2 and e1071 1.7-13 made the committed file.
#
# Definitions used by the library and their R counterparts:
#   Quartiles          quantile(type = 6): position (n + 1) p
#   Percentile(p)      quantile(type = 7): position 1 + (n - 1) p
#   SkewKurtSample     e1071 skewness/kurtosis type 2 (G1, G2)
#   SkewKurt           population moments m3, m4 over the n - 1 standard
#                      deviation s: m3 / s^3 and m4 / s^4 - 3
#   Mode               the most frequent value, smallest on ties
#   PearsonCorrCoeff   cor()
suppressMessages(library(e1071))
args <- commandArgs(trailingOnly = FALSE)
here <- dirname(normalizePath(sub("^--file=", "", args[grep("^--file=", args)])))
nist <- file.path(here, "..", "nist")

read_nist <- function(name) {
  lines <- readLines(file.path(nist, paste0(name, ".dat")), warn = FALSE)
  body <- lines[61:length(lines)]
  body <- body[nzchar(trimws(body))]
  m <- do.call(rbind, lapply(strsplit(trimws(body), "[[:space:]]+"), as.numeric))
  m
}

out <- function(set, stat, value) {
  cat(set, stat, formatC(value, digits = 17, format = "g"), "\n")
}

for (name in c("Lew", "Lottery", "Mavro", "Michelso", "PiDigits", "NumAcc3")) {
  x <- read_nist(name)[, 1]
  n <- length(x)
  q6 <- quantile(x, c(0.25, 0.5, 0.75), type = 6, names = FALSE)
  out(name, "Q1", q6[1]); out(name, "Q2", q6[2]); out(name, "Q3", q6[3])
  for (p in c(0, 10, 25, 50, 90, 99.9, 100)) {
    out(name, sprintf("P%g", p), quantile(x, p / 100, type = 7, names = FALSE))
  }
  out(name, "SkewSample", skewness(x, type = 2))
  out(name, "KurtSample", kurtosis(x, type = 2))
  s <- sd(x)
  d <- x - mean(x)
  out(name, "Skew", mean(d^3) / s^3)
  out(name, "Kurt", mean(d^4) / s^4 - 3)
  tb <- table(x)
  out(name, "Mode", as.numeric(names(tb)[which.max(tb)]))
  if (all(x > 0)) {
    out(name, "GeoMean", exp(mean(log(x))))
    out(name, "HarmMean", 1 / mean(1 / x))
  }
  # Pearson of the series with itself shifted by one (lag pairs).
  out(name, "PearsonLag1", cor(x[-n], x[-1]))
}

nr <- read_nist("Norris")
out("Norris", "Pearson", cor(nr[, 2], nr[, 1]))
x4 <- read_nist("NumAcc4")[, 1]
out("NumAcc4", "PearsonLag1", cor(x4[-length(x4)], x4[-1]))
