# Reference values of the clustering tests (tests/math2/cluster_test.cpp),
# computed by R 4.2 (stats::kmeans, stats::hclust, cluster::agnes).
#   Rscript cluster_reference.R   (run in this folder; writes cluster_reference.txt)
# Data: 40 objects in 3 variables, four groups, no tied distances.
set.seed(20261212)
ctr <- rbind(c(0, 0, 0), c(4, 1, 0), c(0, 5, 2), c(3, 3, 6))
x <- do.call(rbind, lapply(1:4, function(g) sweep(matrix(rnorm(30), 10, 3), 2, ctr[g, ], "+")))
x <- x[sample(nrow(x)), ]
n <- nrow(x)
out <- c("# cluster_reference.R: data, k-means (Lloyd from rows 1..k) and hierarchical merges",
         sprintf("data %d %d", n, ncol(x)))
for (i in 1:n) out <- c(out, paste(sprintf("%.17g", x[i, ]), collapse = " "))
for (k in c(2, 4, 6)) {
  km <- kmeans(x, centers = x[1:k, ], algorithm = "Lloyd", iter.max = 1000)
  out <- c(out, sprintf("kmeans %d %.17g", k, km$tot.withinss),
           paste(km$cluster, collapse = " "))
}
d <- dist(x)
# partition after every merge j, as cluster labels by first appearance
part <- function(h) {
  lines <- character(0)
  for (k in (n - 1):1) {
    cl <- cutree(h, k)
    lab <- match(cl, unique(cl))
    lines <- c(lines, paste(lab, collapse = " "))
  }
  lines
}
for (m in c("single", "complete", "average", "mcquitty", "ward.D")) {
  h <- hclust(d, method = m)
  out <- c(out, sprintf("hclust %s", m), paste(sprintf("%.17g", h$height), collapse = " "), part(h))
}
library(cluster)
for (beta in c(0.625, 0.9)) {
  a <- agnes(d, method = "flexible", par.method = beta)
  h <- as.hclust(a)
  out <- c(out, sprintf("agnes %.17g", beta), paste(sprintf("%.17g", sort(h$height)), collapse = " "), part(h))
}
writeLines(out, "cluster_reference.txt")
