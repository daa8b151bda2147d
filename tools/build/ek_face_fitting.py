"""Ridge and logistic regression for the face networks' heads. Features are
standardised for the fit and the scaling is folded back into the weights,
so that a head is one weight row per output over the raw features, with
the bias in the last column."""
import numpy as np
from scipy import optimize


def _standardise(features):
    mean = features.mean(0)
    std = features.std(0) + 1e-3
    return (features - mean) / std, mean, std


def _fold(weights, bias, mean, std):
    raw = weights / std
    return np.concatenate([raw, (bias - raw @ mean)[:, None]], 1).astype(np.float32)


def ridge(features, targets, penalty):
    """Rows (outputs x (features + 1)) minimising the squared error plus
    penalty x |w|^2 on standardised features."""
    x, mean, std = _standardise(features.astype(np.float64))
    target_mean = targets.mean(0)
    gram = x.T @ x + penalty * np.eye(x.shape[1])
    weights = np.linalg.solve(gram, x.T @ (targets - target_mean)).T
    return _fold(weights, target_mean, mean, std)


def logistic(features, labels, penalty, sample_weights=None):
    """One row: the logit of the label (0 or 1) with an L2 penalty."""
    x, mean, std = _standardise(features.astype(np.float64))
    y = labels.astype(np.float64)
    sw = np.ones_like(y) if sample_weights is None else sample_weights

    def loss(theta):
        z = x @ theta[:-1] + theta[-1]
        p = 1.0 / (1.0 + np.exp(-z))
        value = np.sum(sw * (np.logaddexp(0.0, z) - y * z))
        value += 0.5 * penalty * theta[:-1] @ theta[:-1]
        residual = sw * (p - y)
        gradient = np.concatenate([x.T @ residual + penalty * theta[:-1], [residual.sum()]])
        return value, gradient

    theta = optimize.minimize(loss, np.zeros(x.shape[1] + 1), jac=True, method='L-BFGS-B',
                              options={'maxiter': 300}).x
    return _fold(theta[None, :-1], np.array([theta[-1]]), mean, std)


def apply(rows, features):
    return features @ rows[:, :-1].T + rows[:, -1]
