// LAPACK and BLAS, loaded when a drawing first solves rather than at every
// start: the libraries (with the Fortran runtime below them) cost each start
// of the editor a few milliseconds, and most documents never solve. Armadillo
// and the drag solver call the Fortran entry points below; each one opens the
// library on its first call and passes its arguments on unchanged.
//
// Every routine Armadillo declares is here, not only those it calls in an
// optimised build: unoptimised code keeps the calls for the element types it
// never uses. Armadillo's own declarations are in scope, so a definition that
// does not match the one Armadillo calls fails to compile.
#define ARMA_WARN_LEVEL 0
#include "drawing/model/DLinearAlgebra.h"

#include <QtGlobal>
#include <armadillo>
#include <dlfcn.h>

namespace {

// The runtime names of the libraries; BLAS is found below LAPACK, which
// depends on it, and on its own where LAPACK does not carry it.
constexpr const char* kLapack = "liblapack.so.3";
// Opened only when a name is not found through LAPACK, so a machine whose LAPACK brings BLAS with
// it can do without a separate library of this name. The .3 suffix is part of the runtime name, so
// the plain .so link that development packages install is not needed.
constexpr const char* kBlas = "libblas.so.3";

// Returns a handle that is never null, because a failed load ends the process inside. resolve()
// relies on this and hands the result straight to dlsym, where a null handle would not mean "this
// library" but a different search altogether. It keeps no cache of its own: the callers hold the
// handle in function-local statics, which is what limits how often it runs.
void* openLibrary(const char* name)
{
    // RTLD_NOW binds the library's undefined functions during the load, so a broken or incomplete
    // installation fails here with a readable message and not in the middle of a solve. RTLD_LOCAL
    // keeps the library's names out of the scope used by libraries loaded later; the symbols are
    // then reached through the handle, which matters because the wrappers below carry the very
    // same names.
    void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    // dlopen reports failure, such as a missing file or an unmet dependency, by returning null.
    // dlerror describes the latest failure and is cleared by reading it, so no other dl call may
    // come between the dlopen and this message. qFatal does not return: the Fortran entry points
    // have no way to tell Armadillo or the drag solver that the library itself is absent.
    if (!handle)
        qFatal("Tarvolin cannot solve: %s could not be loaded (%s).", name, dlerror());
    // There is no matching dlclose, and the handle stays open until the process ends. The wrappers
    // keep raw function pointers into the library in their statics, so unloading it would leave
    // each of those pointers aimed at unmapped code.
    return handle;
}

// Finds the address of one Fortran routine and returns it with the pointer type the wrapper asks
// for, looking through LAPACK first and through BLAS second. It never returns null. The wrapper
// stores the result in its own static, so the search runs once for each routine and later calls
// cost only the static's guard check and an indirect call. Function is a signature, not a routine:
// sasum_ and snrm2_ have the same parameters and result, so they share one instantiation and
// differ only in the name passed.
template <typename Function>
Function resolve(const char* name)
{
    // Being a static in a template, this handle exists once for each distinct signature and not
    // once for the program. dgetrf_ and dgesv_ take different parameters, so each of their
    // instantiations calls openLibrary. That is cheap, since dlopen on a library already loaded
    // returns the same handle and raises its reference count. The language guarantees that the
    // initialisation happens once even when two threads arrive together. Moving it to namespace
    // scope would load the library at program start.
    static void* const lapack = openLibrary(kLapack);
    // A lookup through a handle covers the library and the libraries it depends on, which is how a
    // BLAS routine such as ddot_ can turn up here when LAPACK links to BLAS. It must not become a
    // lookup in the global scope: that could find the wrapper of the same name in this program,
    // which would then call itself without end. The name comes from the macro's #name, so it keeps
    // the trailing underscore of the Fortran symbol.
    void* symbol = dlsym(lapack, name);
    // Null means that the name is in neither LAPACK nor its dependencies. Testing the pointer is
    // enough, without asking dlerror, because a real function never has a null address.
    if (!symbol) {
        // The static sits inside the branch so that its initialiser runs only when control first
        // gets here. Moved up beside the LAPACK handle, it would make the BLAS library a
        // requirement even where LAPACK already supplies every routine. Any name that LAPACK lacks
        // leads here, whether or not it belongs to BLAS, and if this library cannot be loaded the
        // process ends in openLibrary with a message about the library and not about the routine.
        static void* const blas = openLibrary(kBlas);
        // Replaces the null from the first search. It may be null again, which is why the test
        // below stands outside this block and covers both searches at once.
        symbol = dlsym(blas, name);
    }
    // True only after both libraries have been searched in vain. Stopping here gives the name of
    // the routine; returning null instead would let the wrapper store it and crash on the call,
    // with nothing to say which routine was wanted. Because the search waits for the first call, a
    // routine that is absent from the installed libraries does no harm until something uses it.
    if (!symbol)
        qFatal("Tarvolin cannot solve: %s has no %s.", kLapack, name);
    // dlsym yields a void pointer, and C++ leaves its conversion to a function pointer to the
    // platform; POSIX systems with dlsym support it. The cast checks nothing, as a symbol carries
    // no parameter types. The call is right only if the signature given to the macro matches the
    // library's routine, including the width of the integers and the hidden string lengths at the
    // end of the list, so a change to a wrapper's parameters needs checking against the Fortran
    // interface.
    return reinterpret_cast<Function>(symbol);
}

} // namespace

using arma::blas_cxd;
using arma::blas_cxf;
using arma::blas_int;
using arma::blas_len;
using arma::fn_select_c1;
using arma::fn_select_c2;
using arma::fn_select_d2;
using arma::fn_select_d3;
using arma::fn_select_s2;
using arma::fn_select_s3;
using arma::fn_select_z1;
using arma::fn_select_z2;

// The routine `name` with its parameters and their names as arguments.
#define TARVOLIN_ON_FIRST_CALL(result, name, parameters, arguments)                                          \
    extern "C" result name parameters                                                                        \
    {                                                                                                        \
        static const auto real = resolve<decltype(&name)>(#name);                                            \
        return real arguments;                                                                               \
    }

// The drag solver's own.
TARVOLIN_ON_FIRST_CALL(void, dgelsy_,
                       (const int* m, const int* n, const int* nrhs, double* a, const int* lda, double* b,
                        const int* ldb, int* jpvt, const double* rcond, int* rank, double* work,
                        const int* lwork, int* info),
                       (m, n, nrhs, a, lda, b, ldb, jpvt, rcond, rank, work, lwork, info))

// Armadillo's, as its headers declare them.
TARVOLIN_ON_FIRST_CALL(float, sasum_, (const blas_int* n, const float* x, const blas_int* incx), (n, x, incx))
TARVOLIN_ON_FIRST_CALL(double, dasum_, (const blas_int* n, const double* x, const blas_int* incx),
                       (n, x, incx))
TARVOLIN_ON_FIRST_CALL(float, snrm2_, (const blas_int* n, const float* x, const blas_int* incx), (n, x, incx))
TARVOLIN_ON_FIRST_CALL(double, dnrm2_, (const blas_int* n, const double* x, const blas_int* incx),
                       (n, x, incx))
TARVOLIN_ON_FIRST_CALL(float, sdot_,
                       (const blas_int* n, const float* x, const blas_int* incx, const float* y,
                        const blas_int* incy),
                       (n, x, incx, y, incy))
TARVOLIN_ON_FIRST_CALL(double, ddot_,
                       (const blas_int* n, const double* x, const blas_int* incx, const double* y,
                        const blas_int* incy),
                       (n, x, incx, y, incy))
TARVOLIN_ON_FIRST_CALL(void, sgemv_,
                       (const char* transA, const blas_int* m, const blas_int* n, const float* alpha,
                        const float* A, const blas_int* ldA, const float* x, const blas_int* incx,
                        const float* beta, float* y, const blas_int* incy, blas_len transA_len),
                       (transA, m, n, alpha, A, ldA, x, incx, beta, y, incy, transA_len))
TARVOLIN_ON_FIRST_CALL(void, dgemv_,
                       (const char* transA, const blas_int* m, const blas_int* n, const double* alpha,
                        const double* A, const blas_int* ldA, const double* x, const blas_int* incx,
                        const double* beta, double* y, const blas_int* incy, blas_len transA_len),
                       (transA, m, n, alpha, A, ldA, x, incx, beta, y, incy, transA_len))
TARVOLIN_ON_FIRST_CALL(void, cgemv_,
                       (const char* transA, const blas_int* m, const blas_int* n, const blas_cxf* alpha,
                        const blas_cxf* A, const blas_int* ldA, const blas_cxf* x, const blas_int* incx,
                        const blas_cxf* beta, blas_cxf* y, const blas_int* incy, blas_len transA_len),
                       (transA, m, n, alpha, A, ldA, x, incx, beta, y, incy, transA_len))
TARVOLIN_ON_FIRST_CALL(void, zgemv_,
                       (const char* transA, const blas_int* m, const blas_int* n, const blas_cxd* alpha,
                        const blas_cxd* A, const blas_int* ldA, const blas_cxd* x, const blas_int* incx,
                        const blas_cxd* beta, blas_cxd* y, const blas_int* incy, blas_len transA_len),
                       (transA, m, n, alpha, A, ldA, x, incx, beta, y, incy, transA_len))
TARVOLIN_ON_FIRST_CALL(void, sgemm_,
                       (const char* transA, const char* transB, const blas_int* m, const blas_int* n,
                        const blas_int* k, const float* alpha, const float* A, const blas_int* ldA,
                        const float* B, const blas_int* ldB, const float* beta, float* C, const blas_int* ldC,
                        blas_len transA_len, blas_len transB_len),
                       (transA, transB, m, n, k, alpha, A, ldA, B, ldB, beta, C, ldC, transA_len, transB_len))
TARVOLIN_ON_FIRST_CALL(void, dgemm_,
                       (const char* transA, const char* transB, const blas_int* m, const blas_int* n,
                        const blas_int* k, const double* alpha, const double* A, const blas_int* ldA,
                        const double* B, const blas_int* ldB, const double* beta, double* C,
                        const blas_int* ldC, blas_len transA_len, blas_len transB_len),
                       (transA, transB, m, n, k, alpha, A, ldA, B, ldB, beta, C, ldC, transA_len, transB_len))
TARVOLIN_ON_FIRST_CALL(void, cgemm_,
                       (const char* transA, const char* transB, const blas_int* m, const blas_int* n,
                        const blas_int* k, const blas_cxf* alpha, const blas_cxf* A, const blas_int* ldA,
                        const blas_cxf* B, const blas_int* ldB, const blas_cxf* beta, blas_cxf* C,
                        const blas_int* ldC, blas_len transA_len, blas_len transB_len),
                       (transA, transB, m, n, k, alpha, A, ldA, B, ldB, beta, C, ldC, transA_len, transB_len))
TARVOLIN_ON_FIRST_CALL(void, zgemm_,
                       (const char* transA, const char* transB, const blas_int* m, const blas_int* n,
                        const blas_int* k, const blas_cxd* alpha, const blas_cxd* A, const blas_int* ldA,
                        const blas_cxd* B, const blas_int* ldB, const blas_cxd* beta, blas_cxd* C,
                        const blas_int* ldC, blas_len transA_len, blas_len transB_len),
                       (transA, transB, m, n, k, alpha, A, ldA, B, ldB, beta, C, ldC, transA_len, transB_len))
TARVOLIN_ON_FIRST_CALL(void, ssyrk_,
                       (const char* uplo, const char* transA, const blas_int* n, const blas_int* k,
                        const float* alpha, const float* A, const blas_int* ldA, const float* beta, float* C,
                        const blas_int* ldC, blas_len uplo_len, blas_len transA_len),
                       (uplo, transA, n, k, alpha, A, ldA, beta, C, ldC, uplo_len, transA_len))
TARVOLIN_ON_FIRST_CALL(void, dsyrk_,
                       (const char* uplo, const char* transA, const blas_int* n, const blas_int* k,
                        const double* alpha, const double* A, const blas_int* ldA, const double* beta,
                        double* C, const blas_int* ldC, blas_len uplo_len, blas_len transA_len),
                       (uplo, transA, n, k, alpha, A, ldA, beta, C, ldC, uplo_len, transA_len))
TARVOLIN_ON_FIRST_CALL(void, cherk_,
                       (const char* uplo, const char* transA, const blas_int* n, const blas_int* k,
                        const float* alpha, const blas_cxf* A, const blas_int* ldA, const float* beta,
                        blas_cxf* C, const blas_int* ldC, blas_len uplo_len, blas_len transA_len),
                       (uplo, transA, n, k, alpha, A, ldA, beta, C, ldC, uplo_len, transA_len))
TARVOLIN_ON_FIRST_CALL(void, zherk_,
                       (const char* uplo, const char* transA, const blas_int* n, const blas_int* k,
                        const double* alpha, const blas_cxd* A, const blas_int* ldA, const double* beta,
                        blas_cxd* C, const blas_int* ldC, blas_len uplo_len, blas_len transA_len),
                       (uplo, transA, n, k, alpha, A, ldA, beta, C, ldC, uplo_len, transA_len))
TARVOLIN_ON_FIRST_CALL(void, sgetrf_,
                       (const blas_int* m, const blas_int* n, float* a, const blas_int* lda, blas_int* ipiv,
                        blas_int* info),
                       (m, n, a, lda, ipiv, info))
TARVOLIN_ON_FIRST_CALL(void, dgetrf_,
                       (const blas_int* m, const blas_int* n, double* a, const blas_int* lda, blas_int* ipiv,
                        blas_int* info),
                       (m, n, a, lda, ipiv, info))
TARVOLIN_ON_FIRST_CALL(void, cgetrf_,
                       (const blas_int* m, const blas_int* n, blas_cxf* a, const blas_int* lda,
                        blas_int* ipiv, blas_int* info),
                       (m, n, a, lda, ipiv, info))
TARVOLIN_ON_FIRST_CALL(void, zgetrf_,
                       (const blas_int* m, const blas_int* n, blas_cxd* a, const blas_int* lda,
                        blas_int* ipiv, blas_int* info),
                       (m, n, a, lda, ipiv, info))
TARVOLIN_ON_FIRST_CALL(void, sgetrs_,
                       (const char* trans, const blas_int* n, const blas_int* nrhs, const float* a,
                        const blas_int* lda, const blas_int* ipiv, float* b, const blas_int* ldb,
                        blas_int* info, const blas_len trans_len),
                       (trans, n, nrhs, a, lda, ipiv, b, ldb, info, trans_len))
TARVOLIN_ON_FIRST_CALL(void, dgetrs_,
                       (const char* trans, const blas_int* n, const blas_int* nrhs, const double* a,
                        const blas_int* lda, const blas_int* ipiv, double* b, const blas_int* ldb,
                        blas_int* info, const blas_len trans_len),
                       (trans, n, nrhs, a, lda, ipiv, b, ldb, info, trans_len))
TARVOLIN_ON_FIRST_CALL(void, cgetrs_,
                       (const char* trans, const blas_int* n, const blas_int* nrhs, const blas_cxf* a,
                        const blas_int* lda, const blas_int* ipiv, blas_cxf* b, const blas_int* ldb,
                        blas_int* info, const blas_len trans_len),
                       (trans, n, nrhs, a, lda, ipiv, b, ldb, info, trans_len))
TARVOLIN_ON_FIRST_CALL(void, zgetrs_,
                       (const char* trans, const blas_int* n, const blas_int* nrhs, const blas_cxd* a,
                        const blas_int* lda, const blas_int* ipiv, blas_cxd* b, const blas_int* ldb,
                        blas_int* info, const blas_len trans_len),
                       (trans, n, nrhs, a, lda, ipiv, b, ldb, info, trans_len))
TARVOLIN_ON_FIRST_CALL(void, sgetri_,
                       (const blas_int* n, float* a, const blas_int* lda, const blas_int* ipiv, float* work,
                        const blas_int* lwork, blas_int* info),
                       (n, a, lda, ipiv, work, lwork, info))
TARVOLIN_ON_FIRST_CALL(void, dgetri_,
                       (const blas_int* n, double* a, const blas_int* lda, const blas_int* ipiv, double* work,
                        const blas_int* lwork, blas_int* info),
                       (n, a, lda, ipiv, work, lwork, info))
TARVOLIN_ON_FIRST_CALL(void, cgetri_,
                       (const blas_int* n, blas_cxf* a, const blas_int* lda, const blas_int* ipiv,
                        blas_cxf* work, const blas_int* lwork, blas_int* info),
                       (n, a, lda, ipiv, work, lwork, info))
TARVOLIN_ON_FIRST_CALL(void, zgetri_,
                       (const blas_int* n, blas_cxd* a, const blas_int* lda, const blas_int* ipiv,
                        blas_cxd* work, const blas_int* lwork, blas_int* info),
                       (n, a, lda, ipiv, work, lwork, info))
TARVOLIN_ON_FIRST_CALL(void, strtri_,
                       (const char* uplo, const char* diag, const blas_int* n, float* a, const blas_int* lda,
                        blas_int* info, blas_len uplo_len, blas_len diag_len),
                       (uplo, diag, n, a, lda, info, uplo_len, diag_len))
TARVOLIN_ON_FIRST_CALL(void, dtrtri_,
                       (const char* uplo, const char* diag, const blas_int* n, double* a, const blas_int* lda,
                        blas_int* info, blas_len uplo_len, blas_len diag_len),
                       (uplo, diag, n, a, lda, info, uplo_len, diag_len))
TARVOLIN_ON_FIRST_CALL(void, ctrtri_,
                       (const char* uplo, const char* diag, const blas_int* n, blas_cxf* a,
                        const blas_int* lda, blas_int* info, blas_len uplo_len, blas_len diag_len),
                       (uplo, diag, n, a, lda, info, uplo_len, diag_len))
TARVOLIN_ON_FIRST_CALL(void, ztrtri_,
                       (const char* uplo, const char* diag, const blas_int* n, blas_cxd* a,
                        const blas_int* lda, blas_int* info, blas_len uplo_len, blas_len diag_len),
                       (uplo, diag, n, a, lda, info, uplo_len, diag_len))
TARVOLIN_ON_FIRST_CALL(void, sgeev_,
                       (const char* jobvl, const char* jobvr, const blas_int* n, float* a,
                        const blas_int* lda, float* wr, float* wi, float* vl, const blas_int* ldvl, float* vr,
                        const blas_int* ldvr, float* work, const blas_int* lwork, blas_int* info,
                        blas_len jobvl_len, blas_len jobvr_len),
                       (jobvl, jobvr, n, a, lda, wr, wi, vl, ldvl, vr, ldvr, work, lwork, info, jobvl_len,
                        jobvr_len))
TARVOLIN_ON_FIRST_CALL(void, dgeev_,
                       (const char* jobvl, const char* jobvr, const blas_int* n, double* a,
                        const blas_int* lda, double* wr, double* wi, double* vl, const blas_int* ldvl,
                        double* vr, const blas_int* ldvr, double* work, const blas_int* lwork, blas_int* info,
                        blas_len jobvl_len, blas_len jobvr_len),
                       (jobvl, jobvr, n, a, lda, wr, wi, vl, ldvl, vr, ldvr, work, lwork, info, jobvl_len,
                        jobvr_len))
TARVOLIN_ON_FIRST_CALL(void, cgeev_,
                       (const char* jobvl, const char* jobvr, const blas_int* n, blas_cxf* a,
                        const blas_int* lda, blas_cxf* w, blas_cxf* vl, const blas_int* ldvl, blas_cxf* vr,
                        const blas_int* ldvr, blas_cxf* work, const blas_int* lwork, float* rwork,
                        blas_int* info, blas_len jobvl_len, blas_len jobvr_len),
                       (jobvl, jobvr, n, a, lda, w, vl, ldvl, vr, ldvr, work, lwork, rwork, info, jobvl_len,
                        jobvr_len))
TARVOLIN_ON_FIRST_CALL(void, zgeev_,
                       (const char* jobvl, const char* jobvr, const blas_int* n, blas_cxd* a,
                        const blas_int* lda, blas_cxd* w, blas_cxd* vl, const blas_int* ldvl, blas_cxd* vr,
                        const blas_int* ldvr, blas_cxd* work, const blas_int* lwork, double* rwork,
                        blas_int* info, blas_len jobvl_len, blas_len jobvr_len),
                       (jobvl, jobvr, n, a, lda, w, vl, ldvl, vr, ldvr, work, lwork, rwork, info, jobvl_len,
                        jobvr_len))
TARVOLIN_ON_FIRST_CALL(void, sgeevx_,
                       (const char* balanc, const char* jobvl, const char* jobvr, const char* sense,
                        const blas_int* n, float* a, const blas_int* lda, float* wr, float* wi, float* vl,
                        const blas_int* ldvl, float* vr, const blas_int* ldvr, blas_int* ilo, blas_int* ihi,
                        float* scale, float* abnrm, float* rconde, float* rcondv, float* work,
                        const blas_int* lwork, blas_int* iwork, blas_int* info, blas_len balanc_len,
                        blas_len jobvl_len, blas_len jobvr_len, blas_len sense_len),
                       (balanc, jobvl, jobvr, sense, n, a, lda, wr, wi, vl, ldvl, vr, ldvr, ilo, ihi, scale,
                        abnrm, rconde, rcondv, work, lwork, iwork, info, balanc_len, jobvl_len, jobvr_len,
                        sense_len))
TARVOLIN_ON_FIRST_CALL(void, dgeevx_,
                       (const char* balanc, const char* jobvl, const char* jobvr, const char* sense,
                        const blas_int* n, double* a, const blas_int* lda, double* wr, double* wi, double* vl,
                        const blas_int* ldvl, double* vr, const blas_int* ldvr, blas_int* ilo, blas_int* ihi,
                        double* scale, double* abnrm, double* rconde, double* rcondv, double* work,
                        const blas_int* lwork, blas_int* iwork, blas_int* info, blas_len balanc_len,
                        blas_len jobvl_len, blas_len jobvr_len, blas_len sense_len),
                       (balanc, jobvl, jobvr, sense, n, a, lda, wr, wi, vl, ldvl, vr, ldvr, ilo, ihi, scale,
                        abnrm, rconde, rcondv, work, lwork, iwork, info, balanc_len, jobvl_len, jobvr_len,
                        sense_len))
TARVOLIN_ON_FIRST_CALL(void, cgeevx_,
                       (const char* balanc, const char* jobvl, const char* jobvr, const char* sense,
                        const blas_int* n, blas_cxf* a, const blas_int* lda, blas_cxf* w, blas_cxf* vl,
                        const blas_int* ldvl, blas_cxf* vr, const blas_int* ldvr, blas_int* ilo,
                        blas_int* ihi, float* scale, float* abnrm, float* rconde, float* rcondv,
                        blas_cxf* work, const blas_int* lwork, float* rwork, const blas_int* info,
                        blas_len balanc_len, blas_len jobvl_len, blas_len jobvr_len, blas_len sense_len),
                       (balanc, jobvl, jobvr, sense, n, a, lda, w, vl, ldvl, vr, ldvr, ilo, ihi, scale, abnrm,
                        rconde, rcondv, work, lwork, rwork, info, balanc_len, jobvl_len, jobvr_len,
                        sense_len))
TARVOLIN_ON_FIRST_CALL(void, zgeevx_,
                       (const char* balanc, const char* jobvl, const char* jobvr, const char* sense,
                        const blas_int* n, blas_cxd* a, const blas_int* lda, blas_cxd* w, blas_cxd* vl,
                        const blas_int* ldvl, blas_cxd* vr, const blas_int* ldvr, blas_int* ilo,
                        blas_int* ihi, double* scale, double* abnrm, double* rconde, double* rcondv,
                        blas_cxd* work, const blas_int* lwork, double* rwork, const blas_int* info,
                        blas_len balanc_len, blas_len jobvl_len, blas_len jobvr_len, blas_len sense_len),
                       (balanc, jobvl, jobvr, sense, n, a, lda, w, vl, ldvl, vr, ldvr, ilo, ihi, scale, abnrm,
                        rconde, rcondv, work, lwork, rwork, info, balanc_len, jobvl_len, jobvr_len,
                        sense_len))
TARVOLIN_ON_FIRST_CALL(void, ssyev_,
                       (const char* jobz, const char* uplo, const blas_int* n, float* a, const blas_int* lda,
                        float* w, float* work, const blas_int* lwork, blas_int* info, blas_len jobz_len,
                        blas_len uplo_len),
                       (jobz, uplo, n, a, lda, w, work, lwork, info, jobz_len, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, dsyev_,
                       (const char* jobz, const char* uplo, const blas_int* n, double* a, const blas_int* lda,
                        double* w, double* work, const blas_int* lwork, blas_int* info, blas_len jobz_len,
                        blas_len uplo_len),
                       (jobz, uplo, n, a, lda, w, work, lwork, info, jobz_len, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, cheev_,
                       (const char* jobz, const char* uplo, const blas_int* n, blas_cxf* a,
                        const blas_int* lda, float* w, blas_cxf* work, const blas_int* lwork, float* rwork,
                        blas_int* info, blas_len jobz_len, blas_len uplo_len),
                       (jobz, uplo, n, a, lda, w, work, lwork, rwork, info, jobz_len, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, zheev_,
                       (const char* jobz, const char* uplo, const blas_int* n, blas_cxd* a,
                        const blas_int* lda, double* w, blas_cxd* work, const blas_int* lwork, double* rwork,
                        blas_int* info, blas_len jobz_len, blas_len uplo_len),
                       (jobz, uplo, n, a, lda, w, work, lwork, rwork, info, jobz_len, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, ssyevd_,
                       (const char* jobz, const char* uplo, const blas_int* n, float* a, const blas_int* lda,
                        float* w, float* work, const blas_int* lwork, blas_int* iwork, const blas_int* liwork,
                        blas_int* info, blas_len jobz_len, blas_len uplo_len),
                       (jobz, uplo, n, a, lda, w, work, lwork, iwork, liwork, info, jobz_len, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, dsyevd_,
                       (const char* jobz, const char* uplo, const blas_int* n, double* a, const blas_int* lda,
                        double* w, double* work, const blas_int* lwork, blas_int* iwork,
                        const blas_int* liwork, blas_int* info, blas_len jobz_len, blas_len uplo_len),
                       (jobz, uplo, n, a, lda, w, work, lwork, iwork, liwork, info, jobz_len, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, cheevd_,
                       (const char* jobz, const char* uplo, const blas_int* n, blas_cxf* a,
                        const blas_int* lda, float* w, blas_cxf* work, const blas_int* lwork, float* rwork,
                        const blas_int* lrwork, blas_int* iwork, const blas_int* liwork, blas_int* info,
                        blas_len jobz_len, blas_len uplo_len),
                       (jobz, uplo, n, a, lda, w, work, lwork, rwork, lrwork, iwork, liwork, info, jobz_len,
                        uplo_len))
TARVOLIN_ON_FIRST_CALL(void, zheevd_,
                       (const char* jobz, const char* uplo, const blas_int* n, blas_cxd* a,
                        const blas_int* lda, double* w, blas_cxd* work, const blas_int* lwork, double* rwork,
                        const blas_int* lrwork, blas_int* iwork, const blas_int* liwork, blas_int* info,
                        blas_len jobz_len, blas_len uplo_len),
                       (jobz, uplo, n, a, lda, w, work, lwork, rwork, lrwork, iwork, liwork, info, jobz_len,
                        uplo_len))
TARVOLIN_ON_FIRST_CALL(void, sggev_,
                       (const char* jobvl, const char* jobvr, const blas_int* n, float* a,
                        const blas_int* lda, float* b, const blas_int* ldb, float* alphar, float* alphai,
                        float* beta, float* vl, const blas_int* ldvl, float* vr, const blas_int* ldvr,
                        float* work, const blas_int* lwork, blas_int* info, blas_len jobvl_len,
                        blas_len jobvr_len),
                       (jobvl, jobvr, n, a, lda, b, ldb, alphar, alphai, beta, vl, ldvl, vr, ldvr, work,
                        lwork, info, jobvl_len, jobvr_len))
TARVOLIN_ON_FIRST_CALL(void, dggev_,
                       (const char* jobvl, const char* jobvr, const blas_int* n, double* a,
                        const blas_int* lda, double* b, const blas_int* ldb, double* alphar, double* alphai,
                        double* beta, double* vl, const blas_int* ldvl, double* vr, const blas_int* ldvr,
                        double* work, const blas_int* lwork, blas_int* info, blas_len jobvl_len,
                        blas_len jobvr_len),
                       (jobvl, jobvr, n, a, lda, b, ldb, alphar, alphai, beta, vl, ldvl, vr, ldvr, work,
                        lwork, info, jobvl_len, jobvr_len))
TARVOLIN_ON_FIRST_CALL(void, cggev_,
                       (const char* jobvl, const char* jobvr, const blas_int* n, blas_cxf* a,
                        const blas_int* lda, blas_cxf* b, const blas_int* ldb, blas_cxf* alpha,
                        blas_cxf* beta, blas_cxf* vl, const blas_int* ldvl, blas_cxf* vr,
                        const blas_int* ldvr, blas_cxf* work, const blas_int* lwork, float* rwork,
                        blas_int* info, blas_len jobvl_len, blas_len jobvr_len),
                       (jobvl, jobvr, n, a, lda, b, ldb, alpha, beta, vl, ldvl, vr, ldvr, work, lwork, rwork,
                        info, jobvl_len, jobvr_len))
TARVOLIN_ON_FIRST_CALL(void, zggev_,
                       (const char* jobvl, const char* jobvr, const blas_int* n, blas_cxd* a,
                        const blas_int* lda, blas_cxd* b, const blas_int* ldb, blas_cxd* alpha,
                        blas_cxd* beta, blas_cxd* vl, const blas_int* ldvl, blas_cxd* vr,
                        const blas_int* ldvr, blas_cxd* work, const blas_int* lwork, double* rwork,
                        blas_int* info, blas_len jobvl_len, blas_len jobvr_len),
                       (jobvl, jobvr, n, a, lda, b, ldb, alpha, beta, vl, ldvl, vr, ldvr, work, lwork, rwork,
                        info, jobvl_len, jobvr_len))
TARVOLIN_ON_FIRST_CALL(void, spotrf_,
                       (const char* uplo, const blas_int* n, float* a, const blas_int* lda, blas_int* info,
                        blas_len uplo_len),
                       (uplo, n, a, lda, info, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, dpotrf_,
                       (const char* uplo, const blas_int* n, double* a, const blas_int* lda, blas_int* info,
                        blas_len uplo_len),
                       (uplo, n, a, lda, info, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, cpotrf_,
                       (const char* uplo, const blas_int* n, blas_cxf* a, const blas_int* lda, blas_int* info,
                        blas_len uplo_len),
                       (uplo, n, a, lda, info, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, zpotrf_,
                       (const char* uplo, const blas_int* n, blas_cxd* a, const blas_int* lda, blas_int* info,
                        blas_len uplo_len),
                       (uplo, n, a, lda, info, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, spotrs_,
                       (const char* uplo, const blas_int* n, const blas_int* nrhs, const float* a,
                        const blas_int* lda, float* b, const blas_int* ldb, blas_int* info,
                        blas_len uplo_len),
                       (uplo, n, nrhs, a, lda, b, ldb, info, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, dpotrs_,
                       (const char* uplo, const blas_int* n, const blas_int* nrhs, const double* a,
                        const blas_int* lda, double* b, const blas_int* ldb, blas_int* info,
                        blas_len uplo_len),
                       (uplo, n, nrhs, a, lda, b, ldb, info, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, cpotrs_,
                       (const char* uplo, const blas_int* n, const blas_int* nrhs, const blas_cxf* a,
                        const blas_int* lda, blas_cxf* b, const blas_int* ldb, blas_int* info,
                        blas_len uplo_len),
                       (uplo, n, nrhs, a, lda, b, ldb, info, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, zpotrs_,
                       (const char* uplo, const blas_int* n, const blas_int* nrhs, const blas_cxd* a,
                        const blas_int* lda, blas_cxd* b, const blas_int* ldb, blas_int* info,
                        blas_len uplo_len),
                       (uplo, n, nrhs, a, lda, b, ldb, info, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, spbtrf_,
                       (const char* uplo, const blas_int* n, const blas_int* kd, float* ab,
                        const blas_int* ldab, blas_int* info, blas_len uplo_len),
                       (uplo, n, kd, ab, ldab, info, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, dpbtrf_,
                       (const char* uplo, const blas_int* n, const blas_int* kd, double* ab,
                        const blas_int* ldab, blas_int* info, blas_len uplo_len),
                       (uplo, n, kd, ab, ldab, info, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, cpbtrf_,
                       (const char* uplo, const blas_int* n, const blas_int* kd, blas_cxf* ab,
                        const blas_int* ldab, blas_int* info, blas_len uplo_len),
                       (uplo, n, kd, ab, ldab, info, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, zpbtrf_,
                       (const char* uplo, const blas_int* n, const blas_int* kd, blas_cxd* ab,
                        const blas_int* ldab, blas_int* info, blas_len uplo_len),
                       (uplo, n, kd, ab, ldab, info, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, spotri_,
                       (const char* uplo, const blas_int* n, float* a, const blas_int* lda, blas_int* info,
                        blas_len uplo_len),
                       (uplo, n, a, lda, info, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, dpotri_,
                       (const char* uplo, const blas_int* n, double* a, const blas_int* lda, blas_int* info,
                        blas_len uplo_len),
                       (uplo, n, a, lda, info, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, cpotri_,
                       (const char* uplo, const blas_int* n, blas_cxf* a, const blas_int* lda, blas_int* info,
                        blas_len uplo_len),
                       (uplo, n, a, lda, info, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, zpotri_,
                       (const char* uplo, const blas_int* n, blas_cxd* a, const blas_int* lda, blas_int* info,
                        blas_len uplo_len),
                       (uplo, n, a, lda, info, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, sgeqrf_,
                       (const blas_int* m, const blas_int* n, float* a, const blas_int* lda, float* tau,
                        float* work, const blas_int* lwork, blas_int* info),
                       (m, n, a, lda, tau, work, lwork, info))
TARVOLIN_ON_FIRST_CALL(void, dgeqrf_,
                       (const blas_int* m, const blas_int* n, double* a, const blas_int* lda, double* tau,
                        double* work, const blas_int* lwork, blas_int* info),
                       (m, n, a, lda, tau, work, lwork, info))
TARVOLIN_ON_FIRST_CALL(void, cgeqrf_,
                       (const blas_int* m, const blas_int* n, blas_cxf* a, const blas_int* lda, blas_cxf* tau,
                        blas_cxf* work, const blas_int* lwork, blas_int* info),
                       (m, n, a, lda, tau, work, lwork, info))
TARVOLIN_ON_FIRST_CALL(void, zgeqrf_,
                       (const blas_int* m, const blas_int* n, blas_cxd* a, const blas_int* lda, blas_cxd* tau,
                        blas_cxd* work, const blas_int* lwork, blas_int* info),
                       (m, n, a, lda, tau, work, lwork, info))
TARVOLIN_ON_FIRST_CALL(void, sgeqp3_,
                       (const blas_int* m, const blas_int* n, float* a, const blas_int* lda, blas_int* jpvt,
                        float* tau, float* work, const blas_int* lwork, blas_int* info),
                       (m, n, a, lda, jpvt, tau, work, lwork, info))
TARVOLIN_ON_FIRST_CALL(void, dgeqp3_,
                       (const blas_int* m, const blas_int* n, double* a, const blas_int* lda, blas_int* jpvt,
                        double* tau, double* work, const blas_int* lwork, blas_int* info),
                       (m, n, a, lda, jpvt, tau, work, lwork, info))
TARVOLIN_ON_FIRST_CALL(void, cgeqp3_,
                       (const blas_int* m, const blas_int* n, blas_cxf* a, const blas_int* lda,
                        blas_int* jpvt, blas_cxf* tau, blas_cxf* work, const blas_int* lwork, float* rwork,
                        blas_int* info),
                       (m, n, a, lda, jpvt, tau, work, lwork, rwork, info))
TARVOLIN_ON_FIRST_CALL(void, zgeqp3_,
                       (const blas_int* m, const blas_int* n, blas_cxd* a, const blas_int* lda,
                        blas_int* jpvt, blas_cxd* tau, blas_cxd* work, const blas_int* lwork, double* rwork,
                        blas_int* info),
                       (m, n, a, lda, jpvt, tau, work, lwork, rwork, info))
TARVOLIN_ON_FIRST_CALL(void, sorgqr_,
                       (const blas_int* m, const blas_int* n, const blas_int* k, float* a,
                        const blas_int* lda, const float* tau, float* work, const blas_int* lwork,
                        blas_int* info),
                       (m, n, k, a, lda, tau, work, lwork, info))
TARVOLIN_ON_FIRST_CALL(void, dorgqr_,
                       (const blas_int* m, const blas_int* n, const blas_int* k, double* a,
                        const blas_int* lda, const double* tau, double* work, const blas_int* lwork,
                        blas_int* info),
                       (m, n, k, a, lda, tau, work, lwork, info))
TARVOLIN_ON_FIRST_CALL(void, cungqr_,
                       (const blas_int* m, const blas_int* n, const blas_int* k, blas_cxf* a,
                        const blas_int* lda, const blas_cxf* tau, blas_cxf* work, const blas_int* lwork,
                        blas_int* info),
                       (m, n, k, a, lda, tau, work, lwork, info))
TARVOLIN_ON_FIRST_CALL(void, zungqr_,
                       (const blas_int* m, const blas_int* n, const blas_int* k, blas_cxd* a,
                        const blas_int* lda, const blas_cxd* tau, blas_cxd* work, const blas_int* lwork,
                        blas_int* info),
                       (m, n, k, a, lda, tau, work, lwork, info))
TARVOLIN_ON_FIRST_CALL(void, sgesvd_,
                       (const char* jobu, const char* jobvt, const blas_int* m, const blas_int* n, float* a,
                        const blas_int* lda, float* s, float* u, const blas_int* ldu, float* vt,
                        const blas_int* ldvt, float* work, const blas_int* lwork, blas_int* info,
                        blas_len jobu_len, blas_len jobvt_len),
                       (jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt, work, lwork, info, jobu_len,
                        jobvt_len))
TARVOLIN_ON_FIRST_CALL(void, dgesvd_,
                       (const char* jobu, const char* jobvt, const blas_int* m, const blas_int* n, double* a,
                        const blas_int* lda, double* s, double* u, const blas_int* ldu, double* vt,
                        const blas_int* ldvt, double* work, const blas_int* lwork, blas_int* info,
                        blas_len jobu_len, blas_len jobvt_len),
                       (jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt, work, lwork, info, jobu_len,
                        jobvt_len))
TARVOLIN_ON_FIRST_CALL(void, cgesvd_,
                       (const char* jobu, const char* jobvt, const blas_int* m, const blas_int* n,
                        blas_cxf* a, const blas_int* lda, float* s, blas_cxf* u, const blas_int* ldu,
                        blas_cxf* vt, const blas_int* ldvt, blas_cxf* work, const blas_int* lwork,
                        float* rwork, blas_int* info, blas_len jobu_len, blas_len jobvt_len),
                       (jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt, work, lwork, rwork, info, jobu_len,
                        jobvt_len))
TARVOLIN_ON_FIRST_CALL(void, zgesvd_,
                       (const char* jobu, const char* jobvt, const blas_int* m, const blas_int* n,
                        blas_cxd* a, const blas_int* lda, double* s, blas_cxd* u, const blas_int* ldu,
                        blas_cxd* vt, const blas_int* ldvt, blas_cxd* work, const blas_int* lwork,
                        double* rwork, blas_int* info, blas_len jobu_len, blas_len jobvt_len),
                       (jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt, work, lwork, rwork, info, jobu_len,
                        jobvt_len))
TARVOLIN_ON_FIRST_CALL(void, sgesdd_,
                       (const char* jobz, const blas_int* m, const blas_int* n, float* a, const blas_int* lda,
                        float* s, float* u, const blas_int* ldu, float* vt, const blas_int* ldvt, float* work,
                        const blas_int* lwork, blas_int* iwork, blas_int* info, blas_len jobz_len),
                       (jobz, m, n, a, lda, s, u, ldu, vt, ldvt, work, lwork, iwork, info, jobz_len))
TARVOLIN_ON_FIRST_CALL(void, dgesdd_,
                       (const char* jobz, const blas_int* m, const blas_int* n, double* a,
                        const blas_int* lda, double* s, double* u, const blas_int* ldu, double* vt,
                        const blas_int* ldvt, double* work, const blas_int* lwork, blas_int* iwork,
                        blas_int* info, blas_len jobz_len),
                       (jobz, m, n, a, lda, s, u, ldu, vt, ldvt, work, lwork, iwork, info, jobz_len))
TARVOLIN_ON_FIRST_CALL(void, cgesdd_,
                       (const char* jobz, const blas_int* m, const blas_int* n, blas_cxf* a,
                        const blas_int* lda, float* s, blas_cxf* u, const blas_int* ldu, blas_cxf* vt,
                        const blas_int* ldvt, blas_cxf* work, const blas_int* lwork, float* rwork,
                        blas_int* iwork, blas_int* info, blas_len jobz_len),
                       (jobz, m, n, a, lda, s, u, ldu, vt, ldvt, work, lwork, rwork, iwork, info, jobz_len))
TARVOLIN_ON_FIRST_CALL(void, zgesdd_,
                       (const char* jobz, const blas_int* m, const blas_int* n, blas_cxd* a,
                        const blas_int* lda, double* s, blas_cxd* u, const blas_int* ldu, blas_cxd* vt,
                        const blas_int* ldvt, blas_cxd* work, const blas_int* lwork, double* rwork,
                        blas_int* iwork, blas_int* info, blas_len jobz_len),
                       (jobz, m, n, a, lda, s, u, ldu, vt, ldvt, work, lwork, rwork, iwork, info, jobz_len))
TARVOLIN_ON_FIRST_CALL(void, sgesv_,
                       (const blas_int* n, const blas_int* nrhs, float* a, const blas_int* lda,
                        blas_int* ipiv, float* b, const blas_int* ldb, blas_int* info),
                       (n, nrhs, a, lda, ipiv, b, ldb, info))
TARVOLIN_ON_FIRST_CALL(void, dgesv_,
                       (const blas_int* n, const blas_int* nrhs, double* a, const blas_int* lda,
                        blas_int* ipiv, double* b, const blas_int* ldb, blas_int* info),
                       (n, nrhs, a, lda, ipiv, b, ldb, info))
TARVOLIN_ON_FIRST_CALL(void, cgesv_,
                       (const blas_int* n, const blas_int* nrhs, blas_cxf* a, const blas_int* lda,
                        blas_int* ipiv, blas_cxf* b, const blas_int* ldb, blas_int* info),
                       (n, nrhs, a, lda, ipiv, b, ldb, info))
TARVOLIN_ON_FIRST_CALL(void, zgesv_,
                       (const blas_int* n, const blas_int* nrhs, blas_cxd* a, const blas_int* lda,
                        blas_int* ipiv, blas_cxd* b, const blas_int* ldb, blas_int* info),
                       (n, nrhs, a, lda, ipiv, b, ldb, info))
TARVOLIN_ON_FIRST_CALL(void, sgesvx_,
                       (const char* fact, const char* trans, const blas_int* n, const blas_int* nrhs,
                        float* a, const blas_int* lda, float* af, const blas_int* ldaf, blas_int* ipiv,
                        char* equed, float* r, float* c, float* b, const blas_int* ldb, float* x,
                        const blas_int* ldx, float* rcond, float* ferr, float* berr, float* work,
                        blas_int* iwork, blas_int* info, blas_len fact_len, blas_len trans_len,
                        blas_len equed_len),
                       (fact, trans, n, nrhs, a, lda, af, ldaf, ipiv, equed, r, c, b, ldb, x, ldx, rcond,
                        ferr, berr, work, iwork, info, fact_len, trans_len, equed_len))
TARVOLIN_ON_FIRST_CALL(void, dgesvx_,
                       (const char* fact, const char* trans, const blas_int* n, const blas_int* nrhs,
                        double* a, const blas_int* lda, double* af, const blas_int* ldaf, blas_int* ipiv,
                        char* equed, double* r, double* c, double* b, const blas_int* ldb, double* x,
                        const blas_int* ldx, double* rcond, double* ferr, double* berr, double* work,
                        blas_int* iwork, blas_int* info, blas_len fact_len, blas_len trans_len,
                        blas_len equed_len),
                       (fact, trans, n, nrhs, a, lda, af, ldaf, ipiv, equed, r, c, b, ldb, x, ldx, rcond,
                        ferr, berr, work, iwork, info, fact_len, trans_len, equed_len))
TARVOLIN_ON_FIRST_CALL(void, cgesvx_,
                       (const char* fact, const char* trans, const blas_int* n, const blas_int* nrhs,
                        blas_cxf* a, const blas_int* lda, blas_cxf* af, const blas_int* ldaf, blas_int* ipiv,
                        char* equed, float* r, float* c, blas_cxf* b, const blas_int* ldb, blas_cxf* x,
                        const blas_int* ldx, float* rcond, float* ferr, float* berr, blas_cxf* work,
                        float* rwork, blas_int* info, blas_len fact_len, blas_len trans_len,
                        blas_len equed_len),
                       (fact, trans, n, nrhs, a, lda, af, ldaf, ipiv, equed, r, c, b, ldb, x, ldx, rcond,
                        ferr, berr, work, rwork, info, fact_len, trans_len, equed_len))
TARVOLIN_ON_FIRST_CALL(void, zgesvx_,
                       (const char* fact, const char* trans, const blas_int* n, const blas_int* nrhs,
                        blas_cxd* a, const blas_int* lda, blas_cxd* af, const blas_int* ldaf, blas_int* ipiv,
                        char* equed, double* r, double* c, blas_cxd* b, const blas_int* ldb, blas_cxd* x,
                        const blas_int* ldx, double* rcond, double* ferr, double* berr, blas_cxd* work,
                        double* rwork, blas_int* info, blas_len fact_len, blas_len trans_len,
                        blas_len equed_len),
                       (fact, trans, n, nrhs, a, lda, af, ldaf, ipiv, equed, r, c, b, ldb, x, ldx, rcond,
                        ferr, berr, work, rwork, info, fact_len, trans_len, equed_len))
TARVOLIN_ON_FIRST_CALL(void, sposv_,
                       (const char* uplo, const blas_int* n, const blas_int* nrhs, float* a,
                        const blas_int* lda, float* b, const blas_int* ldb, blas_int* info,
                        blas_len uplo_len),
                       (uplo, n, nrhs, a, lda, b, ldb, info, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, dposv_,
                       (const char* uplo, const blas_int* n, const blas_int* nrhs, double* a,
                        const blas_int* lda, double* b, const blas_int* ldb, blas_int* info,
                        blas_len uplo_len),
                       (uplo, n, nrhs, a, lda, b, ldb, info, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, cposv_,
                       (const char* uplo, const blas_int* n, const blas_int* nrhs, blas_cxf* a,
                        const blas_int* lda, blas_cxf* b, const blas_int* ldb, blas_int* info,
                        blas_len uplo_len),
                       (uplo, n, nrhs, a, lda, b, ldb, info, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, zposv_,
                       (const char* uplo, const blas_int* n, const blas_int* nrhs, blas_cxd* a,
                        const blas_int* lda, blas_cxd* b, const blas_int* ldb, blas_int* info,
                        blas_len uplo_len),
                       (uplo, n, nrhs, a, lda, b, ldb, info, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, sposvx_,
                       (const char* fact, const char* uplo, const blas_int* n, const blas_int* nrhs, float* a,
                        const blas_int* lda, float* af, const blas_int* ldaf, char* equed, float* s, float* b,
                        const blas_int* ldb, float* x, const blas_int* ldx, float* rcond, float* ferr,
                        float* berr, float* work, blas_int* iwork, blas_int* info, blas_len fact_len,
                        blas_len uplo_len, blas_len equed_len),
                       (fact, uplo, n, nrhs, a, lda, af, ldaf, equed, s, b, ldb, x, ldx, rcond, ferr, berr,
                        work, iwork, info, fact_len, uplo_len, equed_len))
TARVOLIN_ON_FIRST_CALL(void, dposvx_,
                       (const char* fact, const char* uplo, const blas_int* n, const blas_int* nrhs,
                        double* a, const blas_int* lda, double* af, const blas_int* ldaf, char* equed,
                        double* s, double* b, const blas_int* ldb, double* x, const blas_int* ldx,
                        double* rcond, double* ferr, double* berr, double* work, blas_int* iwork,
                        blas_int* info, blas_len fact_len, blas_len uplo_len, blas_len equed_len),
                       (fact, uplo, n, nrhs, a, lda, af, ldaf, equed, s, b, ldb, x, ldx, rcond, ferr, berr,
                        work, iwork, info, fact_len, uplo_len, equed_len))
TARVOLIN_ON_FIRST_CALL(void, cposvx_,
                       (const char* fact, const char* uplo, const blas_int* n, const blas_int* nrhs,
                        blas_cxf* a, const blas_int* lda, blas_cxf* af, const blas_int* ldaf, char* equed,
                        float* s, blas_cxf* b, const blas_int* ldb, blas_cxf* x, const blas_int* ldx,
                        float* rcond, float* ferr, float* berr, blas_cxf* work, float* rwork, blas_int* info,
                        blas_len fact_len, blas_len uplo_len, blas_len equed_len),
                       (fact, uplo, n, nrhs, a, lda, af, ldaf, equed, s, b, ldb, x, ldx, rcond, ferr, berr,
                        work, rwork, info, fact_len, uplo_len, equed_len))
TARVOLIN_ON_FIRST_CALL(void, zposvx_,
                       (const char* fact, const char* uplo, const blas_int* n, const blas_int* nrhs,
                        blas_cxd* a, const blas_int* lda, blas_cxd* af, const blas_int* ldaf, char* equed,
                        double* s, blas_cxd* b, const blas_int* ldb, blas_cxd* x, const blas_int* ldx,
                        double* rcond, double* ferr, double* berr, blas_cxd* work, double* rwork,
                        blas_int* info, blas_len fact_len, blas_len uplo_len, blas_len equed_len),
                       (fact, uplo, n, nrhs, a, lda, af, ldaf, equed, s, b, ldb, x, ldx, rcond, ferr, berr,
                        work, rwork, info, fact_len, uplo_len, equed_len))
TARVOLIN_ON_FIRST_CALL(void, sgels_,
                       (const char* trans, const blas_int* m, const blas_int* n, const blas_int* nrhs,
                        float* a, const blas_int* lda, float* b, const blas_int* ldb, float* work,
                        const blas_int* lwork, blas_int* info, blas_len trans_len),
                       (trans, m, n, nrhs, a, lda, b, ldb, work, lwork, info, trans_len))
TARVOLIN_ON_FIRST_CALL(void, dgels_,
                       (const char* trans, const blas_int* m, const blas_int* n, const blas_int* nrhs,
                        double* a, const blas_int* lda, double* b, const blas_int* ldb, double* work,
                        const blas_int* lwork, blas_int* info, blas_len trans_len),
                       (trans, m, n, nrhs, a, lda, b, ldb, work, lwork, info, trans_len))
TARVOLIN_ON_FIRST_CALL(void, cgels_,
                       (const char* trans, const blas_int* m, const blas_int* n, const blas_int* nrhs,
                        blas_cxf* a, const blas_int* lda, blas_cxf* b, const blas_int* ldb, blas_cxf* work,
                        const blas_int* lwork, blas_int* info, blas_len trans_len),
                       (trans, m, n, nrhs, a, lda, b, ldb, work, lwork, info, trans_len))
TARVOLIN_ON_FIRST_CALL(void, zgels_,
                       (const char* trans, const blas_int* m, const blas_int* n, const blas_int* nrhs,
                        blas_cxd* a, const blas_int* lda, blas_cxd* b, const blas_int* ldb, blas_cxd* work,
                        const blas_int* lwork, blas_int* info, blas_len trans_len),
                       (trans, m, n, nrhs, a, lda, b, ldb, work, lwork, info, trans_len))
TARVOLIN_ON_FIRST_CALL(void, sgelsd_,
                       (const blas_int* m, const blas_int* n, const blas_int* nrhs, float* a,
                        const blas_int* lda, float* b, const blas_int* ldb, float* S, const float* rcond,
                        blas_int* rank, float* work, const blas_int* lwork, blas_int* iwork, blas_int* info),
                       (m, n, nrhs, a, lda, b, ldb, S, rcond, rank, work, lwork, iwork, info))
TARVOLIN_ON_FIRST_CALL(void, dgelsd_,
                       (const blas_int* m, const blas_int* n, const blas_int* nrhs, double* a,
                        const blas_int* lda, double* b, const blas_int* ldb, double* S, const double* rcond,
                        blas_int* rank, double* work, const blas_int* lwork, blas_int* iwork, blas_int* info),
                       (m, n, nrhs, a, lda, b, ldb, S, rcond, rank, work, lwork, iwork, info))
TARVOLIN_ON_FIRST_CALL(void, cgelsd_,
                       (const blas_int* m, const blas_int* n, const blas_int* nrhs, blas_cxf* a,
                        const blas_int* lda, blas_cxf* b, const blas_int* ldb, float* S, const float* rcond,
                        blas_int* rank, blas_cxf* work, const blas_int* lwork, float* rwork, blas_int* iwork,
                        blas_int* info),
                       (m, n, nrhs, a, lda, b, ldb, S, rcond, rank, work, lwork, rwork, iwork, info))
TARVOLIN_ON_FIRST_CALL(void, zgelsd_,
                       (const blas_int* m, const blas_int* n, const blas_int* nrhs, blas_cxd* a,
                        const blas_int* lda, blas_cxd* b, const blas_int* ldb, double* S, const double* rcond,
                        blas_int* rank, blas_cxd* work, const blas_int* lwork, double* rwork, blas_int* iwork,
                        blas_int* info),
                       (m, n, nrhs, a, lda, b, ldb, S, rcond, rank, work, lwork, rwork, iwork, info))
TARVOLIN_ON_FIRST_CALL(void, strtrs_,
                       (const char* uplo, const char* trans, const char* diag, const blas_int* n,
                        const blas_int* nrhs, const float* a, const blas_int* lda, float* b,
                        const blas_int* ldb, blas_int* info, blas_len uplo_len, blas_len trans_len,
                        blas_len diag_len),
                       (uplo, trans, diag, n, nrhs, a, lda, b, ldb, info, uplo_len, trans_len, diag_len))
TARVOLIN_ON_FIRST_CALL(void, dtrtrs_,
                       (const char* uplo, const char* trans, const char* diag, const blas_int* n,
                        const blas_int* nrhs, const double* a, const blas_int* lda, double* b,
                        const blas_int* ldb, blas_int* info, blas_len uplo_len, blas_len trans_len,
                        blas_len diag_len),
                       (uplo, trans, diag, n, nrhs, a, lda, b, ldb, info, uplo_len, trans_len, diag_len))
TARVOLIN_ON_FIRST_CALL(void, ctrtrs_,
                       (const char* uplo, const char* trans, const char* diag, const blas_int* n,
                        const blas_int* nrhs, const blas_cxf* a, const blas_int* lda, blas_cxf* b,
                        const blas_int* ldb, blas_int* info, blas_len uplo_len, blas_len trans_len,
                        blas_len diag_len),
                       (uplo, trans, diag, n, nrhs, a, lda, b, ldb, info, uplo_len, trans_len, diag_len))
TARVOLIN_ON_FIRST_CALL(void, ztrtrs_,
                       (const char* uplo, const char* trans, const char* diag, const blas_int* n,
                        const blas_int* nrhs, const blas_cxd* a, const blas_int* lda, blas_cxd* b,
                        const blas_int* ldb, blas_int* info, blas_len uplo_len, blas_len trans_len,
                        blas_len diag_len),
                       (uplo, trans, diag, n, nrhs, a, lda, b, ldb, info, uplo_len, trans_len, diag_len))
TARVOLIN_ON_FIRST_CALL(void, sgbtrf_,
                       (const blas_int* m, const blas_int* n, const blas_int* kl, const blas_int* ku,
                        float* ab, const blas_int* ldab, blas_int* ipiv, blas_int* info),
                       (m, n, kl, ku, ab, ldab, ipiv, info))
TARVOLIN_ON_FIRST_CALL(void, dgbtrf_,
                       (const blas_int* m, const blas_int* n, const blas_int* kl, const blas_int* ku,
                        double* ab, const blas_int* ldab, blas_int* ipiv, blas_int* info),
                       (m, n, kl, ku, ab, ldab, ipiv, info))
TARVOLIN_ON_FIRST_CALL(void, cgbtrf_,
                       (const blas_int* m, const blas_int* n, const blas_int* kl, const blas_int* ku,
                        blas_cxf* ab, const blas_int* ldab, blas_int* ipiv, blas_int* info),
                       (m, n, kl, ku, ab, ldab, ipiv, info))
TARVOLIN_ON_FIRST_CALL(void, zgbtrf_,
                       (const blas_int* m, const blas_int* n, const blas_int* kl, const blas_int* ku,
                        blas_cxd* ab, const blas_int* ldab, blas_int* ipiv, blas_int* info),
                       (m, n, kl, ku, ab, ldab, ipiv, info))
TARVOLIN_ON_FIRST_CALL(void, sgbtrs_,
                       (const char* trans, const blas_int* n, const blas_int* kl, const blas_int* ku,
                        const blas_int* nrhs, const float* ab, const blas_int* ldab, const blas_int* ipiv,
                        float* b, const blas_int* ldb, blas_int* info, blas_len trans_len),
                       (trans, n, kl, ku, nrhs, ab, ldab, ipiv, b, ldb, info, trans_len))
TARVOLIN_ON_FIRST_CALL(void, dgbtrs_,
                       (const char* trans, const blas_int* n, const blas_int* kl, const blas_int* ku,
                        const blas_int* nrhs, const double* ab, const blas_int* ldab, const blas_int* ipiv,
                        double* b, const blas_int* ldb, blas_int* info, blas_len trans_len),
                       (trans, n, kl, ku, nrhs, ab, ldab, ipiv, b, ldb, info, trans_len))
TARVOLIN_ON_FIRST_CALL(void, cgbtrs_,
                       (const char* trans, const blas_int* n, const blas_int* kl, const blas_int* ku,
                        const blas_int* nrhs, const blas_cxf* ab, const blas_int* ldab, const blas_int* ipiv,
                        blas_cxf* b, const blas_int* ldb, blas_int* info, blas_len trans_len),
                       (trans, n, kl, ku, nrhs, ab, ldab, ipiv, b, ldb, info, trans_len))
TARVOLIN_ON_FIRST_CALL(void, zgbtrs_,
                       (const char* trans, const blas_int* n, const blas_int* kl, const blas_int* ku,
                        const blas_int* nrhs, const blas_cxd* ab, const blas_int* ldab, const blas_int* ipiv,
                        blas_cxd* b, const blas_int* ldb, blas_int* info, blas_len trans_len),
                       (trans, n, kl, ku, nrhs, ab, ldab, ipiv, b, ldb, info, trans_len))
TARVOLIN_ON_FIRST_CALL(void, sgbsv_,
                       (const blas_int* n, const blas_int* kl, const blas_int* ku, const blas_int* nrhs,
                        float* ab, const blas_int* ldab, blas_int* ipiv, float* b, const blas_int* ldb,
                        blas_int* info),
                       (n, kl, ku, nrhs, ab, ldab, ipiv, b, ldb, info))
TARVOLIN_ON_FIRST_CALL(void, dgbsv_,
                       (const blas_int* n, const blas_int* kl, const blas_int* ku, const blas_int* nrhs,
                        double* ab, const blas_int* ldab, blas_int* ipiv, double* b, const blas_int* ldb,
                        blas_int* info),
                       (n, kl, ku, nrhs, ab, ldab, ipiv, b, ldb, info))
TARVOLIN_ON_FIRST_CALL(void, cgbsv_,
                       (const blas_int* n, const blas_int* kl, const blas_int* ku, const blas_int* nrhs,
                        blas_cxf* ab, const blas_int* ldab, blas_int* ipiv, blas_cxf* b, const blas_int* ldb,
                        blas_int* info),
                       (n, kl, ku, nrhs, ab, ldab, ipiv, b, ldb, info))
TARVOLIN_ON_FIRST_CALL(void, zgbsv_,
                       (const blas_int* n, const blas_int* kl, const blas_int* ku, const blas_int* nrhs,
                        blas_cxd* ab, const blas_int* ldab, blas_int* ipiv, blas_cxd* b, const blas_int* ldb,
                        blas_int* info),
                       (n, kl, ku, nrhs, ab, ldab, ipiv, b, ldb, info))
TARVOLIN_ON_FIRST_CALL(void, sgbsvx_,
                       (const char* fact, const char* trans, const blas_int* n, const blas_int* kl,
                        const blas_int* ku, const blas_int* nrhs, float* ab, const blas_int* ldab, float* afb,
                        const blas_int* ldafb, blas_int* ipiv, char* equed, float* r, float* c, float* b,
                        const blas_int* ldb, float* x, const blas_int* ldx, float* rcond, float* ferr,
                        float* berr, float* work, blas_int* iwork, blas_int* info, blas_len fact_len,
                        blas_len trans_len, blas_len equed_len),
                       (fact, trans, n, kl, ku, nrhs, ab, ldab, afb, ldafb, ipiv, equed, r, c, b, ldb, x, ldx,
                        rcond, ferr, berr, work, iwork, info, fact_len, trans_len, equed_len))
TARVOLIN_ON_FIRST_CALL(void, dgbsvx_,
                       (const char* fact, const char* trans, const blas_int* n, const blas_int* kl,
                        const blas_int* ku, const blas_int* nrhs, double* ab, const blas_int* ldab,
                        double* afb, const blas_int* ldafb, blas_int* ipiv, char* equed, double* r, double* c,
                        double* b, const blas_int* ldb, double* x, const blas_int* ldx, double* rcond,
                        double* ferr, double* berr, double* work, blas_int* iwork, blas_int* info,
                        blas_len fact_len, blas_len trans_len, blas_len equed_len),
                       (fact, trans, n, kl, ku, nrhs, ab, ldab, afb, ldafb, ipiv, equed, r, c, b, ldb, x, ldx,
                        rcond, ferr, berr, work, iwork, info, fact_len, trans_len, equed_len))
TARVOLIN_ON_FIRST_CALL(void, cgbsvx_,
                       (const char* fact, const char* trans, const blas_int* n, const blas_int* kl,
                        const blas_int* ku, const blas_int* nrhs, blas_cxf* ab, const blas_int* ldab,
                        blas_cxf* afb, const blas_int* ldafb, blas_int* ipiv, char* equed, float* r, float* c,
                        blas_cxf* b, const blas_int* ldb, blas_cxf* x, const blas_int* ldx, float* rcond,
                        float* ferr, float* berr, blas_cxf* work, float* rwork, blas_int* info,
                        blas_len fact_len, blas_len trans_len, blas_len equed_len),
                       (fact, trans, n, kl, ku, nrhs, ab, ldab, afb, ldafb, ipiv, equed, r, c, b, ldb, x, ldx,
                        rcond, ferr, berr, work, rwork, info, fact_len, trans_len, equed_len))
TARVOLIN_ON_FIRST_CALL(void, zgbsvx_,
                       (const char* fact, const char* trans, const blas_int* n, const blas_int* kl,
                        const blas_int* ku, const blas_int* nrhs, blas_cxd* ab, const blas_int* ldab,
                        blas_cxd* afb, const blas_int* ldafb, blas_int* ipiv, char* equed, double* r,
                        double* c, blas_cxd* b, const blas_int* ldb, blas_cxd* x, const blas_int* ldx,
                        double* rcond, double* ferr, double* berr, blas_cxd* work, double* rwork,
                        blas_int* info, blas_len fact_len, blas_len trans_len, blas_len equed_len),
                       (fact, trans, n, kl, ku, nrhs, ab, ldab, afb, ldafb, ipiv, equed, r, c, b, ldb, x, ldx,
                        rcond, ferr, berr, work, rwork, info, fact_len, trans_len, equed_len))
TARVOLIN_ON_FIRST_CALL(void, sgtsv_,
                       (const blas_int* n, const blas_int* nrhs, float* dl, float* d, float* du, float* b,
                        const blas_int* ldb, blas_int* info),
                       (n, nrhs, dl, d, du, b, ldb, info))
TARVOLIN_ON_FIRST_CALL(void, dgtsv_,
                       (const blas_int* n, const blas_int* nrhs, double* dl, double* d, double* du, double* b,
                        const blas_int* ldb, blas_int* info),
                       (n, nrhs, dl, d, du, b, ldb, info))
TARVOLIN_ON_FIRST_CALL(void, cgtsv_,
                       (const blas_int* n, const blas_int* nrhs, blas_cxf* dl, blas_cxf* d, blas_cxf* du,
                        blas_cxf* b, const blas_int* ldb, blas_int* info),
                       (n, nrhs, dl, d, du, b, ldb, info))
TARVOLIN_ON_FIRST_CALL(void, zgtsv_,
                       (const blas_int* n, const blas_int* nrhs, blas_cxd* dl, blas_cxd* d, blas_cxd* du,
                        blas_cxd* b, const blas_int* ldb, blas_int* info),
                       (n, nrhs, dl, d, du, b, ldb, info))
TARVOLIN_ON_FIRST_CALL(void, sgtsvx_,
                       (const char* fact, const char* trans, const blas_int* n, const blas_int* nrhs,
                        const float* dl, const float* d, const float* du, float* dlf, float* df, float* duf,
                        float* du2, blas_int* ipiv, const float* b, const blas_int* ldb, float* x,
                        const blas_int* ldx, float* rcond, float* ferr, float* berr, float* work,
                        blas_int* iwork, blas_int* info, blas_len fact_len, blas_len trans_len),
                       (fact, trans, n, nrhs, dl, d, du, dlf, df, duf, du2, ipiv, b, ldb, x, ldx, rcond, ferr,
                        berr, work, iwork, info, fact_len, trans_len))
TARVOLIN_ON_FIRST_CALL(void, dgtsvx_,
                       (const char* fact, const char* trans, const blas_int* n, const blas_int* nrhs,
                        const double* dl, const double* d, const double* du, double* dlf, double* df,
                        double* duf, double* du2, blas_int* ipiv, const double* b, const blas_int* ldb,
                        double* x, const blas_int* ldx, double* rcond, double* ferr, double* berr,
                        double* work, blas_int* iwork, blas_int* info, blas_len fact_len, blas_len trans_len),
                       (fact, trans, n, nrhs, dl, d, du, dlf, df, duf, du2, ipiv, b, ldb, x, ldx, rcond, ferr,
                        berr, work, iwork, info, fact_len, trans_len))
TARVOLIN_ON_FIRST_CALL(void, cgtsvx_,
                       (const char* fact, const char* trans, const blas_int* n, const blas_int* nrhs,
                        const blas_cxf* dl, const blas_cxf* d, const blas_cxf* du, blas_cxf* dlf,
                        blas_cxf* df, blas_cxf* duf, blas_cxf* du2, blas_int* ipiv, const blas_cxf* b,
                        const blas_int* ldb, blas_cxf* x, const blas_int* ldx, float* rcond, float* ferr,
                        float* berr, blas_cxf* work, float* rwork, blas_int* info, blas_len fact_len,
                        blas_len trans_len),
                       (fact, trans, n, nrhs, dl, d, du, dlf, df, duf, du2, ipiv, b, ldb, x, ldx, rcond, ferr,
                        berr, work, rwork, info, fact_len, trans_len))
TARVOLIN_ON_FIRST_CALL(void, zgtsvx_,
                       (const char* fact, const char* trans, const blas_int* n, const blas_int* nrhs,
                        const blas_cxd* dl, const blas_cxd* d, const blas_cxd* du, blas_cxd* dlf,
                        blas_cxd* df, blas_cxd* duf, blas_cxd* du2, blas_int* ipiv, const blas_cxd* b,
                        const blas_int* ldb, blas_cxd* x, const blas_int* ldx, double* rcond, double* ferr,
                        double* berr, blas_cxd* work, double* rwork, blas_int* info, blas_len fact_len,
                        blas_len trans_len),
                       (fact, trans, n, nrhs, dl, d, du, dlf, df, duf, du2, ipiv, b, ldb, x, ldx, rcond, ferr,
                        berr, work, rwork, info, fact_len, trans_len))
TARVOLIN_ON_FIRST_CALL(void, sgees_,
                       (const char* jobvs, const char* sort, fn_select_s2 select, const blas_int* n, float* a,
                        const blas_int* lda, blas_int* sdim, float* wr, float* wi, float* vs,
                        const blas_int* ldvs, float* work, const blas_int* lwork, blas_int* bwork,
                        blas_int* info, blas_len jobvs_len, blas_len sort_len),
                       (jobvs, sort, select, n, a, lda, sdim, wr, wi, vs, ldvs, work, lwork, bwork, info,
                        jobvs_len, sort_len))
TARVOLIN_ON_FIRST_CALL(void, dgees_,
                       (const char* jobvs, const char* sort, fn_select_d2 select, const blas_int* n,
                        double* a, const blas_int* lda, blas_int* sdim, double* wr, double* wi, double* vs,
                        const blas_int* ldvs, double* work, const blas_int* lwork, blas_int* bwork,
                        blas_int* info, blas_len jobvs_len, blas_len sort_len),
                       (jobvs, sort, select, n, a, lda, sdim, wr, wi, vs, ldvs, work, lwork, bwork, info,
                        jobvs_len, sort_len))
TARVOLIN_ON_FIRST_CALL(void, cgees_,
                       (const char* jobvs, const char* sort, fn_select_c1 select, const blas_int* n,
                        blas_cxf* a, const blas_int* lda, blas_int* sdim, blas_cxf* w, blas_cxf* vs,
                        const blas_int* ldvs, blas_cxf* work, const blas_int* lwork, float* rwork,
                        blas_int* bwork, blas_int* info, blas_len jobvs_len, blas_len sort_len),
                       (jobvs, sort, select, n, a, lda, sdim, w, vs, ldvs, work, lwork, rwork, bwork, info,
                        jobvs_len, sort_len))
TARVOLIN_ON_FIRST_CALL(void, zgees_,
                       (const char* jobvs, const char* sort, fn_select_z1 select, const blas_int* n,
                        blas_cxd* a, const blas_int* lda, blas_int* sdim, blas_cxd* w, blas_cxd* vs,
                        const blas_int* ldvs, blas_cxd* work, const blas_int* lwork, double* rwork,
                        blas_int* bwork, blas_int* info, blas_len jobvs_len, blas_len sort_len),
                       (jobvs, sort, select, n, a, lda, sdim, w, vs, ldvs, work, lwork, rwork, bwork, info,
                        jobvs_len, sort_len))
TARVOLIN_ON_FIRST_CALL(void, strsyl_,
                       (const char* transa, const char* transb, const blas_int* isgn, const blas_int* m,
                        const blas_int* n, const float* a, const blas_int* lda, const float* b,
                        const blas_int* ldb, float* c, const blas_int* ldc, float* scale, blas_int* info,
                        blas_len transa_len, blas_len transb_len),
                       (transa, transb, isgn, m, n, a, lda, b, ldb, c, ldc, scale, info, transa_len,
                        transb_len))
TARVOLIN_ON_FIRST_CALL(void, dtrsyl_,
                       (const char* transa, const char* transb, const blas_int* isgn, const blas_int* m,
                        const blas_int* n, const double* a, const blas_int* lda, const double* b,
                        const blas_int* ldb, double* c, const blas_int* ldc, double* scale, blas_int* info,
                        blas_len transa_len, blas_len transb_len),
                       (transa, transb, isgn, m, n, a, lda, b, ldb, c, ldc, scale, info, transa_len,
                        transb_len))
TARVOLIN_ON_FIRST_CALL(void, ctrsyl_,
                       (const char* transa, const char* transb, const blas_int* isgn, const blas_int* m,
                        const blas_int* n, const blas_cxf* a, const blas_int* lda, const blas_cxf* b,
                        const blas_int* ldb, blas_cxf* c, const blas_int* ldc, float* scale, blas_int* info,
                        blas_len transa_len, blas_len transb_len),
                       (transa, transb, isgn, m, n, a, lda, b, ldb, c, ldc, scale, info, transa_len,
                        transb_len))
TARVOLIN_ON_FIRST_CALL(void, ztrsyl_,
                       (const char* transa, const char* transb, const blas_int* isgn, const blas_int* m,
                        const blas_int* n, const blas_cxd* a, const blas_int* lda, const blas_cxd* b,
                        const blas_int* ldb, blas_cxd* c, const blas_int* ldc, double* scale, blas_int* info,
                        blas_len transa_len, blas_len transb_len),
                       (transa, transb, isgn, m, n, a, lda, b, ldb, c, ldc, scale, info, transa_len,
                        transb_len))
TARVOLIN_ON_FIRST_CALL(void, sgges_,
                       (const char* jobvsl, const char* jobvsr, const char* sort, fn_select_s3 selctg,
                        const blas_int* n, float* a, const blas_int* lda, float* b, const blas_int* ldb,
                        blas_int* sdim, float* alphar, float* alphai, float* beta, float* vsl,
                        const blas_int* ldvsl, float* vsr, const blas_int* ldvsr, float* work,
                        const blas_int* lwork, blas_int* bwork, blas_int* info, blas_len jobvsl_len,
                        blas_len jobvsr_len, blas_len sort_len),
                       (jobvsl, jobvsr, sort, selctg, n, a, lda, b, ldb, sdim, alphar, alphai, beta, vsl,
                        ldvsl, vsr, ldvsr, work, lwork, bwork, info, jobvsl_len, jobvsr_len, sort_len))
TARVOLIN_ON_FIRST_CALL(void, dgges_,
                       (const char* jobvsl, const char* jobvsr, const char* sort, fn_select_d3 selctg,
                        const blas_int* n, double* a, const blas_int* lda, double* b, const blas_int* ldb,
                        blas_int* sdim, double* alphar, double* alphai, double* beta, double* vsl,
                        const blas_int* ldvsl, double* vsr, const blas_int* ldvsr, double* work,
                        const blas_int* lwork, blas_int* bwork, blas_int* info, blas_len jobvsl_len,
                        blas_len jobvsr_len, blas_len sort_len),
                       (jobvsl, jobvsr, sort, selctg, n, a, lda, b, ldb, sdim, alphar, alphai, beta, vsl,
                        ldvsl, vsr, ldvsr, work, lwork, bwork, info, jobvsl_len, jobvsr_len, sort_len))
TARVOLIN_ON_FIRST_CALL(void, cgges_,
                       (const char* jobvsl, const char* jobvsr, const char* sort, fn_select_c2 selctg,
                        const blas_int* n, blas_cxf* a, const blas_int* lda, blas_cxf* b, const blas_int* ldb,
                        blas_int* sdim, blas_cxf* alpha, blas_cxf* beta, blas_cxf* vsl, const blas_int* ldvsl,
                        blas_cxf* vsr, const blas_int* ldvsr, blas_cxf* work, const blas_int* lwork,
                        float* rwork, blas_int* bwork, blas_int* info, blas_len jobvsl_len,
                        blas_len jobvsr_len, blas_len sort_len),
                       (jobvsl, jobvsr, sort, selctg, n, a, lda, b, ldb, sdim, alpha, beta, vsl, ldvsl, vsr,
                        ldvsr, work, lwork, rwork, bwork, info, jobvsl_len, jobvsr_len, sort_len))
TARVOLIN_ON_FIRST_CALL(void, zgges_,
                       (const char* jobvsl, const char* jobvsr, const char* sort, fn_select_z2 selctg,
                        const blas_int* n, blas_cxd* a, const blas_int* lda, blas_cxd* b, const blas_int* ldb,
                        blas_int* sdim, blas_cxd* alpha, blas_cxd* beta, blas_cxd* vsl, const blas_int* ldvsl,
                        blas_cxd* vsr, const blas_int* ldvsr, blas_cxd* work, const blas_int* lwork,
                        double* rwork, blas_int* bwork, blas_int* info, blas_len jobvsl_len,
                        blas_len jobvsr_len, blas_len sort_len),
                       (jobvsl, jobvsr, sort, selctg, n, a, lda, b, ldb, sdim, alpha, beta, vsl, ldvsl, vsr,
                        ldvsr, work, lwork, rwork, bwork, info, jobvsl_len, jobvsr_len, sort_len))
TARVOLIN_ON_FIRST_CALL(float, slange_,
                       (const char* norm, const blas_int* m, const blas_int* n, const float* a,
                        const blas_int* lda, float* work, blas_len norm_len),
                       (norm, m, n, a, lda, work, norm_len))
TARVOLIN_ON_FIRST_CALL(double, dlange_,
                       (const char* norm, const blas_int* m, const blas_int* n, const double* a,
                        const blas_int* lda, double* work, blas_len norm_len),
                       (norm, m, n, a, lda, work, norm_len))
TARVOLIN_ON_FIRST_CALL(float, clange_,
                       (const char* norm, const blas_int* m, const blas_int* n, const blas_cxf* a,
                        const blas_int* lda, float* work, blas_len norm_len),
                       (norm, m, n, a, lda, work, norm_len))
TARVOLIN_ON_FIRST_CALL(double, zlange_,
                       (const char* norm, const blas_int* m, const blas_int* n, const blas_cxd* a,
                        const blas_int* lda, double* work, blas_len norm_len),
                       (norm, m, n, a, lda, work, norm_len))
TARVOLIN_ON_FIRST_CALL(float, slansy_,
                       (const char* norm, const char* uplo, const blas_int* n, const float* a,
                        const blas_int* lda, float* work, blas_len norm_len, blas_len uplo_len),
                       (norm, uplo, n, a, lda, work, norm_len, uplo_len))
TARVOLIN_ON_FIRST_CALL(double, dlansy_,
                       (const char* norm, const char* uplo, const blas_int* n, const double* a,
                        const blas_int* lda, double* work, blas_len norm_len, blas_len uplo_len),
                       (norm, uplo, n, a, lda, work, norm_len, uplo_len))
TARVOLIN_ON_FIRST_CALL(float, clansy_,
                       (const char* norm, const char* uplo, const blas_int* n, const blas_cxf* a,
                        const blas_int* lda, float* work, blas_len norm_len, blas_len uplo_len),
                       (norm, uplo, n, a, lda, work, norm_len, uplo_len))
TARVOLIN_ON_FIRST_CALL(double, zlansy_,
                       (const char* norm, const char* uplo, const blas_int* n, const blas_cxd* a,
                        const blas_int* lda, double* work, blas_len norm_len, blas_len uplo_len),
                       (norm, uplo, n, a, lda, work, norm_len, uplo_len))
TARVOLIN_ON_FIRST_CALL(float, clanhe_,
                       (const char* norm, const char* uplo, const blas_int* n, const blas_cxf* a,
                        const blas_int* lda, float* work, blas_len norm_len, blas_len uplo_len),
                       (norm, uplo, n, a, lda, work, norm_len, uplo_len))
TARVOLIN_ON_FIRST_CALL(double, zlanhe_,
                       (const char* norm, const char* uplo, const blas_int* n, const blas_cxd* a,
                        const blas_int* lda, double* work, blas_len norm_len, blas_len uplo_len),
                       (norm, uplo, n, a, lda, work, norm_len, uplo_len))
TARVOLIN_ON_FIRST_CALL(float, slangb_,
                       (const char* norm, const blas_int* n, const blas_int* kl, const blas_int* ku,
                        const float* ab, const blas_int* ldab, float* work, blas_len norm_len),
                       (norm, n, kl, ku, ab, ldab, work, norm_len))
TARVOLIN_ON_FIRST_CALL(double, dlangb_,
                       (const char* norm, const blas_int* n, const blas_int* kl, const blas_int* ku,
                        const double* ab, const blas_int* ldab, double* work, blas_len norm_len),
                       (norm, n, kl, ku, ab, ldab, work, norm_len))
TARVOLIN_ON_FIRST_CALL(float, clangb_,
                       (const char* norm, const blas_int* n, const blas_int* kl, const blas_int* ku,
                        const blas_cxf* ab, const blas_int* ldab, float* work, blas_len norm_len),
                       (norm, n, kl, ku, ab, ldab, work, norm_len))
TARVOLIN_ON_FIRST_CALL(double, zlangb_,
                       (const char* norm, const blas_int* n, const blas_int* kl, const blas_int* ku,
                        const blas_cxd* ab, const blas_int* ldab, double* work, blas_len norm_len),
                       (norm, n, kl, ku, ab, ldab, work, norm_len))
TARVOLIN_ON_FIRST_CALL(void, sgecon_,
                       (const char* norm, const blas_int* n, const float* a, const blas_int* lda,
                        const float* anorm, float* rcond, float* work, blas_int* iwork, blas_int* info,
                        blas_len norm_len),
                       (norm, n, a, lda, anorm, rcond, work, iwork, info, norm_len))
TARVOLIN_ON_FIRST_CALL(void, dgecon_,
                       (const char* norm, const blas_int* n, const double* a, const blas_int* lda,
                        const double* anorm, double* rcond, double* work, blas_int* iwork, blas_int* info,
                        blas_len norm_len),
                       (norm, n, a, lda, anorm, rcond, work, iwork, info, norm_len))
TARVOLIN_ON_FIRST_CALL(void, cgecon_,
                       (const char* norm, const blas_int* n, const blas_cxf* a, const blas_int* lda,
                        const float* anorm, float* rcond, blas_cxf* work, float* rwork, blas_int* info,
                        blas_len norm_len),
                       (norm, n, a, lda, anorm, rcond, work, rwork, info, norm_len))
TARVOLIN_ON_FIRST_CALL(void, zgecon_,
                       (const char* norm, const blas_int* n, const blas_cxd* a, const blas_int* lda,
                        const double* anorm, double* rcond, blas_cxd* work, double* rwork, blas_int* info,
                        blas_len norm_len),
                       (norm, n, a, lda, anorm, rcond, work, rwork, info, norm_len))
TARVOLIN_ON_FIRST_CALL(void, spocon_,
                       (const char* uplo, const blas_int* n, const float* a, const blas_int* lda,
                        const float* anorm, float* rcond, float* work, blas_int* iwork, blas_int* info,
                        blas_len uplo_len),
                       (uplo, n, a, lda, anorm, rcond, work, iwork, info, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, dpocon_,
                       (const char* uplo, const blas_int* n, const double* a, const blas_int* lda,
                        const double* anorm, double* rcond, double* work, blas_int* iwork, blas_int* info,
                        blas_len uplo_len),
                       (uplo, n, a, lda, anorm, rcond, work, iwork, info, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, cpocon_,
                       (const char* uplo, const blas_int* n, const blas_cxf* a, const blas_int* lda,
                        const float* anorm, float* rcond, blas_cxf* work, float* rwork, blas_int* info,
                        blas_len uplo_len),
                       (uplo, n, a, lda, anorm, rcond, work, rwork, info, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, zpocon_,
                       (const char* uplo, const blas_int* n, const blas_cxd* a, const blas_int* lda,
                        const double* anorm, double* rcond, blas_cxd* work, double* rwork, blas_int* info,
                        blas_len uplo_len),
                       (uplo, n, a, lda, anorm, rcond, work, rwork, info, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, strcon_,
                       (const char* norm, const char* uplo, const char* diag, const blas_int* n,
                        const float* a, const blas_int* lda, float* rcond, float* work, blas_int* iwork,
                        blas_int* info, blas_len norm_len, blas_len uplo_len, blas_len diag_len),
                       (norm, uplo, diag, n, a, lda, rcond, work, iwork, info, norm_len, uplo_len, diag_len))
TARVOLIN_ON_FIRST_CALL(void, dtrcon_,
                       (const char* norm, const char* uplo, const char* diag, const blas_int* n,
                        const double* a, const blas_int* lda, double* rcond, double* work, blas_int* iwork,
                        blas_int* info, blas_len norm_len, blas_len uplo_len, blas_len diag_len),
                       (norm, uplo, diag, n, a, lda, rcond, work, iwork, info, norm_len, uplo_len, diag_len))
TARVOLIN_ON_FIRST_CALL(void, ctrcon_,
                       (const char* norm, const char* uplo, const char* diag, const blas_int* n,
                        const blas_cxf* a, const blas_int* lda, float* rcond, blas_cxf* work, float* rwork,
                        blas_int* info, blas_len norm_len, blas_len uplo_len, blas_len diag_len),
                       (norm, uplo, diag, n, a, lda, rcond, work, rwork, info, norm_len, uplo_len, diag_len))
TARVOLIN_ON_FIRST_CALL(void, ztrcon_,
                       (const char* norm, const char* uplo, const char* diag, const blas_int* n,
                        const blas_cxd* a, const blas_int* lda, double* rcond, blas_cxd* work, double* rwork,
                        blas_int* info, blas_len norm_len, blas_len uplo_len, blas_len diag_len),
                       (norm, uplo, diag, n, a, lda, rcond, work, rwork, info, norm_len, uplo_len, diag_len))
TARVOLIN_ON_FIRST_CALL(void, sgbcon_,
                       (const char* norm, const blas_int* n, const blas_int* kl, const blas_int* ku,
                        const float* ab, const blas_int* ldab, const blas_int* ipiv, const float* anorm,
                        float* rcond, float* work, blas_int* iwork, blas_int* info, blas_len norm_len),
                       (norm, n, kl, ku, ab, ldab, ipiv, anorm, rcond, work, iwork, info, norm_len))
TARVOLIN_ON_FIRST_CALL(void, dgbcon_,
                       (const char* norm, const blas_int* n, const blas_int* kl, const blas_int* ku,
                        const double* ab, const blas_int* ldab, const blas_int* ipiv, const double* anorm,
                        double* rcond, double* work, blas_int* iwork, blas_int* info, blas_len norm_len),
                       (norm, n, kl, ku, ab, ldab, ipiv, anorm, rcond, work, iwork, info, norm_len))
TARVOLIN_ON_FIRST_CALL(void, cgbcon_,
                       (const char* norm, const blas_int* n, const blas_int* kl, const blas_int* ku,
                        const blas_cxf* ab, const blas_int* ldab, const blas_int* ipiv, const float* anorm,
                        float* rcond, blas_cxf* work, float* rwork, blas_int* info, blas_len norm_len),
                       (norm, n, kl, ku, ab, ldab, ipiv, anorm, rcond, work, rwork, info, norm_len))
TARVOLIN_ON_FIRST_CALL(void, zgbcon_,
                       (const char* norm, const blas_int* n, const blas_int* kl, const blas_int* ku,
                        const blas_cxd* ab, const blas_int* ldab, const blas_int* ipiv, const double* anorm,
                        double* rcond, blas_cxd* work, double* rwork, blas_int* info, blas_len norm_len),
                       (norm, n, kl, ku, ab, ldab, ipiv, anorm, rcond, work, rwork, info, norm_len))
TARVOLIN_ON_FIRST_CALL(blas_int, ilaenv_,
                       (const blas_int* which, const char* name, const char* opts, const blas_int* n1,
                        const blas_int* n2, const blas_int* n3, const blas_int* n4, blas_len name_len,
                        blas_len opts_len),
                       (which, name, opts, n1, n2, n3, n4, name_len, opts_len))
TARVOLIN_ON_FIRST_CALL(void, slahqr_,
                       (const blas_int* wantt, const blas_int* wantz, const blas_int* n, const blas_int* ilo,
                        const blas_int* ihi, float* h, const blas_int* ldh, float* wr, float* wi,
                        const blas_int* iloz, const blas_int* ihiz, float* z, const blas_int* ldz,
                        blas_int* info),
                       (wantt, wantz, n, ilo, ihi, h, ldh, wr, wi, iloz, ihiz, z, ldz, info))
TARVOLIN_ON_FIRST_CALL(void, dlahqr_,
                       (const blas_int* wantt, const blas_int* wantz, const blas_int* n, const blas_int* ilo,
                        const blas_int* ihi, double* h, const blas_int* ldh, double* wr, double* wi,
                        const blas_int* iloz, const blas_int* ihiz, double* z, const blas_int* ldz,
                        blas_int* info),
                       (wantt, wantz, n, ilo, ihi, h, ldh, wr, wi, iloz, ihiz, z, ldz, info))
TARVOLIN_ON_FIRST_CALL(void, sstedc_,
                       (const char* compz, const blas_int* n, float* d, float* e, float* z,
                        const blas_int* ldz, float* work, const blas_int* lwork, blas_int* iwork,
                        const blas_int* liwork, blas_int* info, blas_len compz_len),
                       (compz, n, d, e, z, ldz, work, lwork, iwork, liwork, info, compz_len))
TARVOLIN_ON_FIRST_CALL(void, dstedc_,
                       (const char* compz, const blas_int* n, double* d, double* e, double* z,
                        const blas_int* ldz, double* work, const blas_int* lwork, blas_int* iwork,
                        const blas_int* liwork, blas_int* info, blas_len compz_len),
                       (compz, n, d, e, z, ldz, work, lwork, iwork, liwork, info, compz_len))
TARVOLIN_ON_FIRST_CALL(void, strevc_,
                       (const char* side, const char* howmny, blas_int* select, const blas_int* n,
                        const float* t, const blas_int* ldt, float* vl, const blas_int* ldvl, float* vr,
                        const blas_int* ldvr, const blas_int* mm, blas_int* m, float* work, blas_int* info,
                        blas_len side_len, blas_len howmny_len),
                       (side, howmny, select, n, t, ldt, vl, ldvl, vr, ldvr, mm, m, work, info, side_len,
                        howmny_len))
TARVOLIN_ON_FIRST_CALL(void, dtrevc_,
                       (const char* side, const char* howmny, blas_int* select, const blas_int* n,
                        const double* t, const blas_int* ldt, double* vl, const blas_int* ldvl, double* vr,
                        const blas_int* ldvr, const blas_int* mm, blas_int* m, double* work, blas_int* info,
                        blas_len side_len, blas_len howmny_len),
                       (side, howmny, select, n, t, ldt, vl, ldvl, vr, ldvr, mm, m, work, info, side_len,
                        howmny_len))
TARVOLIN_ON_FIRST_CALL(void, sgehrd_,
                       (const blas_int* n, const blas_int* ilo, const blas_int* ihi, float* a,
                        const blas_int* lda, float* tao, float* work, const blas_int* lwork, blas_int* info),
                       (n, ilo, ihi, a, lda, tao, work, lwork, info))
TARVOLIN_ON_FIRST_CALL(void, dgehrd_,
                       (const blas_int* n, const blas_int* ilo, const blas_int* ihi, double* a,
                        const blas_int* lda, double* tao, double* work, const blas_int* lwork,
                        blas_int* info),
                       (n, ilo, ihi, a, lda, tao, work, lwork, info))
TARVOLIN_ON_FIRST_CALL(void, cgehrd_,
                       (const blas_int* n, const blas_int* ilo, const blas_int* ihi, blas_cxf* a,
                        const blas_int* lda, blas_cxf* tao, blas_cxf* work, const blas_int* lwork,
                        blas_int* info),
                       (n, ilo, ihi, a, lda, tao, work, lwork, info))
TARVOLIN_ON_FIRST_CALL(void, zgehrd_,
                       (const blas_int* n, const blas_int* ilo, const blas_int* ihi, blas_cxd* a,
                        const blas_int* lda, blas_cxd* tao, blas_cxd* work, const blas_int* lwork,
                        blas_int* info),
                       (n, ilo, ihi, a, lda, tao, work, lwork, info))
TARVOLIN_ON_FIRST_CALL(void, spstrf_,
                       (const char* uplo, const blas_int* n, float* a, const blas_int* lda, blas_int* piv,
                        blas_int* rank, const float* tol, float* work, blas_int* info, blas_len uplo_len),
                       (uplo, n, a, lda, piv, rank, tol, work, info, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, dpstrf_,
                       (const char* uplo, const blas_int* n, double* a, const blas_int* lda, blas_int* piv,
                        blas_int* rank, const double* tol, double* work, blas_int* info, blas_len uplo_len),
                       (uplo, n, a, lda, piv, rank, tol, work, info, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, cpstrf_,
                       (const char* uplo, const blas_int* n, blas_cxf* a, const blas_int* lda, blas_int* piv,
                        blas_int* rank, const float* tol, float* work, blas_int* info, blas_len uplo_len),
                       (uplo, n, a, lda, piv, rank, tol, work, info, uplo_len))
TARVOLIN_ON_FIRST_CALL(void, zpstrf_,
                       (const char* uplo, const blas_int* n, blas_cxd* a, const blas_int* lda, blas_int* piv,
                        blas_int* rank, const double* tol, double* work, blas_int* info, blas_len uplo_len),
                       (uplo, n, a, lda, piv, rank, tol, work, info, uplo_len))
