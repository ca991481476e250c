// LAPACK and BLAS, loaded when a drawing first solves rather than at every
// start: the libraries (with the Fortran runtime below them) cost each start
// of the editor a few milliseconds, and most documents never solve. Armadillo
// and the drag solver call the Fortran entry points below; each one opens the
// library on its first call and passes its arguments on unchanged.
//
// Armadillo's own declarations of these functions are in scope, so a
// definition that does not match the one Armadillo calls fails to compile. A
// use of a further Armadillo routine that needs another entry point fails to
// link until it is added here.
#define ARMA_WARN_LEVEL 0
#include "drawing/model/DLinearAlgebra.h"

#include <QtGlobal>
#include <armadillo>
#include <dlfcn.h>

namespace {

// The runtime names of the libraries; BLAS is found below LAPACK, which
// depends on it, and on its own where LAPACK does not carry it.
constexpr const char* kLapack = "liblapack.so.3";
constexpr const char* kBlas = "libblas.so.3";

void* openLibrary(const char* name)
{
    void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        qFatal("Tarvolin cannot solve: %s could not be loaded (%s).", name, dlerror());
    return handle;
}

template <typename Function>
Function resolve(const char* name)
{
    static void* const lapack = openLibrary(kLapack);
    void* symbol = dlsym(lapack, name);
    if (!symbol) {
        static void* const blas = openLibrary(kBlas);
        symbol = dlsym(blas, name);
    }
    if (!symbol)
        qFatal("Tarvolin cannot solve: %s has no %s.", kLapack, name);
    return reinterpret_cast<Function>(symbol);
}

} // namespace

extern "C" void dgelsy_(const int* m, const int* n, const int* nrhs, double* a, const int* lda, double* b,
                        const int* ldb, int* jpvt, const double* rcond, int* rank, double* work,
                        const int* lwork, int* info)
{
    static const auto real = resolve<decltype(&dgelsy_)>("dgelsy_");
    real(m, n, nrhs, a, lda, b, ldb, jpvt, rcond, rank, work, lwork, info);
}

// Below a few elements Armadillo sums a dot product itself; an optimiser that
// cannot see the length keeps its call of BLAS for longer ones.
extern "C" double ddot_(const arma::blas_int* n, const double* x, const arma::blas_int* incx, const double* y,
                        const arma::blas_int* incy)
{
    static const auto real = resolve<decltype(&ddot_)>("ddot_");
    return real(n, x, incx, y, incy);
}

extern "C" void dgbcon_(const char* norm, const arma::blas_int* n, const arma::blas_int* kl,
                        const arma::blas_int* ku, const double* ab, const arma::blas_int* ldab,
                        const arma::blas_int* ipiv, const double* anorm, double* rcond, double* work,
                        arma::blas_int* iwork, arma::blas_int* info, arma::blas_len norm_len)
{
    static const auto real = resolve<decltype(&dgbcon_)>("dgbcon_");
    real(norm, n, kl, ku, ab, ldab, ipiv, anorm, rcond, work, iwork, info, norm_len);
}

extern "C" void dgbtrf_(const arma::blas_int* m, const arma::blas_int* n, const arma::blas_int* kl,
                        const arma::blas_int* ku, double* ab, const arma::blas_int* ldab,
                        arma::blas_int* ipiv, arma::blas_int* info)
{
    static const auto real = resolve<decltype(&dgbtrf_)>("dgbtrf_");
    real(m, n, kl, ku, ab, ldab, ipiv, info);
}

extern "C" void dgbtrs_(const char* trans, const arma::blas_int* n, const arma::blas_int* kl,
                        const arma::blas_int* ku, const arma::blas_int* nrhs, const double* ab,
                        const arma::blas_int* ldab, const arma::blas_int* ipiv, double* b,
                        const arma::blas_int* ldb, arma::blas_int* info, arma::blas_len trans_len)
{
    static const auto real = resolve<decltype(&dgbtrs_)>("dgbtrs_");
    real(trans, n, kl, ku, nrhs, ab, ldab, ipiv, b, ldb, info, trans_len);
}

extern "C" void dgecon_(const char* norm, const arma::blas_int* n, const double* a, const arma::blas_int* lda,
                        const double* anorm, double* rcond, double* work, arma::blas_int* iwork,
                        arma::blas_int* info, arma::blas_len norm_len)
{
    static const auto real = resolve<decltype(&dgecon_)>("dgecon_");
    real(norm, n, a, lda, anorm, rcond, work, iwork, info, norm_len);
}

extern "C" void dgels_(const char* trans, const arma::blas_int* m, const arma::blas_int* n,
                       const arma::blas_int* nrhs, double* a, const arma::blas_int* lda, double* b,
                       const arma::blas_int* ldb, double* work, const arma::blas_int* lwork,
                       arma::blas_int* info, arma::blas_len trans_len)
{
    static const auto real = resolve<decltype(&dgels_)>("dgels_");
    real(trans, m, n, nrhs, a, lda, b, ldb, work, lwork, info, trans_len);
}

extern "C" void dgelsd_(const arma::blas_int* m, const arma::blas_int* n, const arma::blas_int* nrhs,
                        double* a, const arma::blas_int* lda, double* b, const arma::blas_int* ldb, double* S,
                        const double* rcond, arma::blas_int* rank, double* work, const arma::blas_int* lwork,
                        arma::blas_int* iwork, arma::blas_int* info)
{
    static const auto real = resolve<decltype(&dgelsd_)>("dgelsd_");
    real(m, n, nrhs, a, lda, b, ldb, S, rcond, rank, work, lwork, iwork, info);
}

extern "C" void dgemm_(const char* transA, const char* transB, const arma::blas_int* m,
                       const arma::blas_int* n, const arma::blas_int* k, const double* alpha, const double* A,
                       const arma::blas_int* ldA, const double* B, const arma::blas_int* ldB,
                       const double* beta, double* C, const arma::blas_int* ldC, arma::blas_len transA_len,
                       arma::blas_len transB_len)
{
    static const auto real = resolve<decltype(&dgemm_)>("dgemm_");
    real(transA, transB, m, n, k, alpha, A, ldA, B, ldB, beta, C, ldC, transA_len, transB_len);
}

extern "C" void dgemv_(const char* transA, const arma::blas_int* m, const arma::blas_int* n,
                       const double* alpha, const double* A, const arma::blas_int* ldA, const double* x,
                       const arma::blas_int* incx, const double* beta, double* y, const arma::blas_int* incy,
                       arma::blas_len transA_len)
{
    static const auto real = resolve<decltype(&dgemv_)>("dgemv_");
    real(transA, m, n, alpha, A, ldA, x, incx, beta, y, incy, transA_len);
}

extern "C" void dgesdd_(const char* jobz, const arma::blas_int* m, const arma::blas_int* n, double* a,
                        const arma::blas_int* lda, double* s, double* u, const arma::blas_int* ldu,
                        double* vt, const arma::blas_int* ldvt, double* work, const arma::blas_int* lwork,
                        arma::blas_int* iwork, arma::blas_int* info, arma::blas_len jobz_len)
{
    static const auto real = resolve<decltype(&dgesdd_)>("dgesdd_");
    real(jobz, m, n, a, lda, s, u, ldu, vt, ldvt, work, lwork, iwork, info, jobz_len);
}

extern "C" void dgesvd_(const char* jobu, const char* jobvt, const arma::blas_int* m, const arma::blas_int* n,
                        double* a, const arma::blas_int* lda, double* s, double* u, const arma::blas_int* ldu,
                        double* vt, const arma::blas_int* ldvt, double* work, const arma::blas_int* lwork,
                        arma::blas_int* info, arma::blas_len jobu_len, arma::blas_len jobvt_len)
{
    static const auto real = resolve<decltype(&dgesvd_)>("dgesvd_");
    real(jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt, work, lwork, info, jobu_len, jobvt_len);
}

extern "C" void dgetrf_(const arma::blas_int* m, const arma::blas_int* n, double* a,
                        const arma::blas_int* lda, arma::blas_int* ipiv, arma::blas_int* info)
{
    static const auto real = resolve<decltype(&dgetrf_)>("dgetrf_");
    real(m, n, a, lda, ipiv, info);
}

extern "C" void dgetrs_(const char* trans, const arma::blas_int* n, const arma::blas_int* nrhs,
                        const double* a, const arma::blas_int* lda, const arma::blas_int* ipiv, double* b,
                        const arma::blas_int* ldb, arma::blas_int* info, const arma::blas_len trans_len)
{
    static const auto real = resolve<decltype(&dgetrs_)>("dgetrs_");
    real(trans, n, nrhs, a, lda, ipiv, b, ldb, info, trans_len);
}

extern "C" double dlangb_(const char* norm, const arma::blas_int* n, const arma::blas_int* kl,
                          const arma::blas_int* ku, const double* ab, const arma::blas_int* ldab,
                          double* work, arma::blas_len norm_len)
{
    static const auto real = resolve<decltype(&dlangb_)>("dlangb_");
    return real(norm, n, kl, ku, ab, ldab, work, norm_len);
}

extern "C" double dlange_(const char* norm, const arma::blas_int* m, const arma::blas_int* n, const double* a,
                          const arma::blas_int* lda, double* work, arma::blas_len norm_len)
{
    static const auto real = resolve<decltype(&dlange_)>("dlange_");
    return real(norm, m, n, a, lda, work, norm_len);
}

extern "C" double dlansy_(const char* norm, const char* uplo, const arma::blas_int* n, const double* a,
                          const arma::blas_int* lda, double* work, arma::blas_len norm_len,
                          arma::blas_len uplo_len)
{
    static const auto real = resolve<decltype(&dlansy_)>("dlansy_");
    return real(norm, uplo, n, a, lda, work, norm_len, uplo_len);
}

extern "C" double dnrm2_(const arma::blas_int* n, const double* x, const arma::blas_int* incx)
{
    static const auto real = resolve<decltype(&dnrm2_)>("dnrm2_");
    return real(n, x, incx);
}

extern "C" void dpocon_(const char* uplo, const arma::blas_int* n, const double* a, const arma::blas_int* lda,
                        const double* anorm, double* rcond, double* work, arma::blas_int* iwork,
                        arma::blas_int* info, arma::blas_len uplo_len)
{
    static const auto real = resolve<decltype(&dpocon_)>("dpocon_");
    real(uplo, n, a, lda, anorm, rcond, work, iwork, info, uplo_len);
}

extern "C" void dpotrf_(const char* uplo, const arma::blas_int* n, double* a, const arma::blas_int* lda,
                        arma::blas_int* info, arma::blas_len uplo_len)
{
    static const auto real = resolve<decltype(&dpotrf_)>("dpotrf_");
    real(uplo, n, a, lda, info, uplo_len);
}

extern "C" void dpotri_(const char* uplo, const arma::blas_int* n, double* a, const arma::blas_int* lda,
                        arma::blas_int* info, arma::blas_len uplo_len)
{
    static const auto real = resolve<decltype(&dpotri_)>("dpotri_");
    real(uplo, n, a, lda, info, uplo_len);
}

extern "C" void dpotrs_(const char* uplo, const arma::blas_int* n, const arma::blas_int* nrhs,
                        const double* a, const arma::blas_int* lda, double* b, const arma::blas_int* ldb,
                        arma::blas_int* info, arma::blas_len uplo_len)
{
    static const auto real = resolve<decltype(&dpotrs_)>("dpotrs_");
    real(uplo, n, nrhs, a, lda, b, ldb, info, uplo_len);
}

extern "C" void dsyev_(const char* jobz, const char* uplo, const arma::blas_int* n, double* a,
                       const arma::blas_int* lda, double* w, double* work, const arma::blas_int* lwork,
                       arma::blas_int* info, arma::blas_len jobz_len, arma::blas_len uplo_len)
{
    static const auto real = resolve<decltype(&dsyev_)>("dsyev_");
    real(jobz, uplo, n, a, lda, w, work, lwork, info, jobz_len, uplo_len);
}

extern "C" void dsyevd_(const char* jobz, const char* uplo, const arma::blas_int* n, double* a,
                        const arma::blas_int* lda, double* w, double* work, const arma::blas_int* lwork,
                        arma::blas_int* iwork, const arma::blas_int* liwork, arma::blas_int* info,
                        arma::blas_len jobz_len, arma::blas_len uplo_len)
{
    static const auto real = resolve<decltype(&dsyevd_)>("dsyevd_");
    real(jobz, uplo, n, a, lda, w, work, lwork, iwork, liwork, info, jobz_len, uplo_len);
}

extern "C" void dsyrk_(const char* uplo, const char* transA, const arma::blas_int* n, const arma::blas_int* k,
                       const double* alpha, const double* A, const arma::blas_int* ldA, const double* beta,
                       double* C, const arma::blas_int* ldC, arma::blas_len uplo_len,
                       arma::blas_len transA_len)
{
    static const auto real = resolve<decltype(&dsyrk_)>("dsyrk_");
    real(uplo, transA, n, k, alpha, A, ldA, beta, C, ldC, uplo_len, transA_len);
}

extern "C" void dtrcon_(const char* norm, const char* uplo, const char* diag, const arma::blas_int* n,
                        const double* a, const arma::blas_int* lda, double* rcond, double* work,
                        arma::blas_int* iwork, arma::blas_int* info, arma::blas_len norm_len,
                        arma::blas_len uplo_len, arma::blas_len diag_len)
{
    static const auto real = resolve<decltype(&dtrcon_)>("dtrcon_");
    real(norm, uplo, diag, n, a, lda, rcond, work, iwork, info, norm_len, uplo_len, diag_len);
}

extern "C" void dtrtrs_(const char* uplo, const char* trans, const char* diag, const arma::blas_int* n,
                        const arma::blas_int* nrhs, const double* a, const arma::blas_int* lda, double* b,
                        const arma::blas_int* ldb, arma::blas_int* info, arma::blas_len uplo_len,
                        arma::blas_len trans_len, arma::blas_len diag_len)
{
    static const auto real = resolve<decltype(&dtrtrs_)>("dtrtrs_");
    real(uplo, trans, diag, n, nrhs, a, lda, b, ldb, info, uplo_len, trans_len, diag_len);
}

extern "C" arma::blas_int ilaenv_(const arma::blas_int* ispec, const char* name, const char* opts,
                                  const arma::blas_int* n1, const arma::blas_int* n2,
                                  const arma::blas_int* n3, const arma::blas_int* n4, arma::blas_len name_len,
                                  arma::blas_len opts_len)
{
    static const auto real = resolve<decltype(&ilaenv_)>("ilaenv_");
    return real(ispec, name, opts, n1, n2, n3, n4, name_len, opts_len);
}
