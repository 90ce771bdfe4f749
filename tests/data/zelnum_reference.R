# Reference values for the zelnum command-line tests (tools/CMakeLists.txt).
# Run: Rscript tests/data/zelnum_reference.R (from the project root); the
# output is tests/data/zelnum_reference.txt.
d <- read.csv("data/longley.csv")
p <- prcomp(d[, 1:6], scale. = TRUE)
cat("pca longley 1:6 correlation: variances", format(p$sdev^2, digits = 15), "\n")
cat("pca loadings PC1 (sign free)", format(p$rotation[, 1], digits = 10), "\n")
r <- read.table("data/river_levels.txt")$V1
x <- c(r, rep(0, 32 - length(r)))
pw <- Mod(fft(x))^2 / 32
cat("spectrum river rectangle N=32: power line 0", format(pw[1], digits = 15),
    "line 1", format(pw[2] + pw[32], digits = 15), "line 16", format(2 * pw[17], digits = 15), "\n")
x <- as.matrix(d[, c("gnp", "unemployed")])
k <- kmeans(x, centers = x[1:3, ], algorithm = "Lloyd", iter.max = 1000)
cat("kmeans longley gnp,unemployed k=3 from rows 1:3: tot.withinss", format(k$tot.withinss, digits = 15),
    "sizes", sort(k$size, decreasing = TRUE), "\n")
