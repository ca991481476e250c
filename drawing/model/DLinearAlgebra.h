// The LAPACK routine the drag solver calls itself; Armadillo declares the
// ones it calls, and neither declares this one.
#pragma once

// The complete orthogonal factorisation solver: the exact solution for a
// matrix of full rank, the minimum-norm least-squares solution otherwise.
extern "C" void dgelsy_(const int* m, const int* n, const int* nrhs, double* a, const int* lda, double* b,
                        const int* ldb, int* jpvt, const double* rcond, int* rank, double* work,
                        const int* lwork, int* info);
